// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/outputgroup.h"

#include "ui/export/exportcontrols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

using namespace exportui;

using options::OptionId;

// The table's formats in the dialog's order: the window's three panels,
// which the window itself shows, last.
std::vector<options::Choice> formatItems()
{
    std::vector<options::Choice> items;
    for (const options::Choice& c : options::formatChoices())
        if (c.value != int(Format::Panels))
            items.push_back(c);
    for (const options::Choice& c : options::formatChoices())
        if (c.value == int(Format::Panels))
            items.push_back(c);
    return items;
}

} // namespace

OutputGroup::OutputGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("输出"), parent)
    , m_format(combo("exportFormat", formatItems(), options::cliOption(OptionId::Format).tip))
    , m_target(combo("exportTarget", OptionId::Target))
    , m_name(new QLineEdit)
    , m_nameProblem(new QLabel)
    , m_codes(combo("exportCodes", OptionId::Codes))
    , m_lookup(check("exportLookup", OptionId::Lookup))
    , m_withAscii(check("exportWithAscii", OptionId::WithAscii))
    , m_proportional(check("exportProportional", OptionId::Proportional))
    , m_unique(check("exportUnique", OptionId::Unique))
    , m_sorted(check("exportSorted", OptionId::Sort))
    , m_strict(check("exportStrict", OptionId::Strict))
{
    m_name->setObjectName("exportName");
    m_name->setToolTip(tip(OptionId::Name));
    m_nameProblem->setObjectName("exportNameProblem");
    m_nameProblem->setStyleSheet(kFaultStyle);

    auto* form = new QFormLayout(this);
    form->addRow(label(OptionId::Format), m_format);
    form->addRow(label(OptionId::Target), m_target);
    form->addRow(label(OptionId::Name), m_name);
    form->addRow(QString(), m_nameProblem);
    auto* lookup = new QHBoxLayout;
    lookup->addWidget(m_codes);
    lookup->addWidget(m_lookup);
    lookup->addStretch();
    form->addRow(label(OptionId::Codes), lookup);
    auto* rules = new QHBoxLayout;
    rules->addWidget(m_withAscii);
    rules->addWidget(m_proportional);
    rules->addWidget(m_unique);
    rules->addWidget(m_sorted);
    rules->addWidget(m_strict);
    rules->addStretch();
    form->addRow(QStringLiteral("取字"), rules);

    for (QComboBox* box : { m_format, m_target, m_codes })
        connect(box, &QComboBox::currentIndexChanged, this, &OutputGroup::changed);
    for (QCheckBox* box : { m_lookup, m_withAscii, m_proportional, m_unique, m_sorted, m_strict })
        connect(box, &QCheckBox::toggled, this, &OutputGroup::changed);
    connect(m_name, &QLineEdit::textEdited, this, &OutputGroup::changed);
}

QString OutputGroup::formatLabel(Format format)
{
    return labelOf(options::formatChoices(), int(format));
}

void OutputGroup::setChoices(const ExportChoices& c)
{
    const QSignalBlocker blocks[] { QSignalBlocker(m_format), QSignalBlocker(m_target),
        QSignalBlocker(m_name), QSignalBlocker(m_codes), QSignalBlocker(m_lookup),
        QSignalBlocker(m_withAscii), QSignalBlocker(m_proportional), QSignalBlocker(m_unique),
        QSignalBlocker(m_sorted), QSignalBlocker(m_strict) };
    select(m_format, int(c.format.format));
    select(m_target, int(c.format.target));
    m_name->setText(qsUtf8(c.format.name));
    select(m_codes, int(c.format.codes));
    m_lookup->setChecked(c.format.lookup);
    m_withAscii->setChecked(c.selection.withAscii);
    m_proportional->setChecked(c.format.proportional);
    m_unique->setChecked(c.selection.unique);
    m_sorted->setChecked(c.selection.sorted);
    m_strict->setChecked(c.strict);
}

void OutputGroup::adjustTo(const ExportChoices& c)
{
    const FormatInfo& info = formatInfo(c.format.format);
    m_target->setEnabled(info.usesTarget());
    if (auto* model = qobject_cast<QStandardItemModel*>(m_target->model()))
        for (int i = 0; i < m_target->count(); ++i) {
            const auto t = Target(m_target->itemData(i).toInt());
            model->item(i)->setEnabled(!info.usesTarget()
                || std::find(info.targets.begin(), info.targets.end(), t) != info.targets.end());
        }
    m_codes->setEnabled(info.usesLookup);
    m_lookup->setEnabled(info.usesLookup);
    // Half-width glyphs alone leave no double-byte ones to mix with.
    m_withAscii->setEnabled(info.mixedRuns && !c.selection.halfWidth);
    // A font image has no advances of its own.
    m_proportional->setEnabled(offersProportional(c));
    // The lookup's binary search needs the table sorted, and sorting keeps
    // each character once: each is implied while the one before is on.
    const bool sorted = c.selection.sorted || (info.usesLookup && c.format.lookup);
    {
        const QSignalBlocker blocks[] { QSignalBlocker(m_unique), QSignalBlocker(m_sorted) };
        m_sorted->setChecked(sorted);
        m_unique->setChecked(c.selection.unique || sorted);
    }
    m_sorted->setEnabled(!(info.usesLookup && c.format.lookup));
    m_unique->setEnabled(!sorted);
    m_name->setEnabled(info.usesName);
    const auto problem
        = info.usesName ? nameProblem(c.format.name, formatOptions(c).target, c.format.format) : std::nullopt;
    m_nameProblem->setText(problem ? qs(*problem) : QString());
    m_name->setStyleSheet(problem ? kFaultStyle : QString());
}

void OutputGroup::read(ExportChoices& c) const
{
    c.format.format = Format(m_format->currentData().toInt());
    c.format.target = Target(m_target->currentData().toInt());
    c.format.name = m_name->text().toStdString();
    c.format.codes = CodeKeys(m_codes->currentData().toInt());
    c.format.lookup = m_lookup->isChecked();
    c.selection.withAscii = m_withAscii->isChecked();
    c.format.proportional = m_proportional->isChecked();
    c.selection.unique = m_unique->isChecked();
    c.selection.sorted = m_sorted->isChecked();
    c.strict = m_strict->isChecked();
}

} // namespace quorvel
