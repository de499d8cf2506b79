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

namespace quorvel {
namespace {

using namespace exportui;

// clang-format off
const Item kFormatItems[] = {
    { u"C 源文件", int(Format::C), u"完整的 C 源文件: 宏、内码表和字模数组,可直接编译" },
    { u"C 头文件", int(Format::Header), u"与 C 源文件配套的声明" },
    { u"二进制", int(Format::Binary), u"只有字模字节,可写入 SPI Flash 或 SD 卡" },
    { u"8051 汇编", int(Format::Assembler), u"8051 汇编的 DB 数据 (Keil A51 或 SDCC)" },
    { u"点阵图", int(Format::Text), u"每个字一幅点阵文字图,便于查看" },
    { u"三个面板", int(Format::Panels), u"与主窗口相同的三段文本: 内码、横向字节和纵向字节" },
};
const Item kTargetItems[] = {
    { u"通用", int(Target::Generic), u"标准 C" },
    { u"Keil C51", int(Target::Keil), u"Keil C51: code 存储区" },
    { u"SDCC", int(Target::Sdcc), u"SDCC: __code 存储区" },
    { u"AVR", int(Target::Avr), u"avr-gcc: PROGMEM" },
};
// clang-format on

} // namespace

OutputGroup::OutputGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("输出"), parent)
    , m_format(combo("exportFormat", kFormatItems, u"输出的格式"))
    , m_target(combo("exportTarget", kTargetItems, u"C 与汇编输出所针对的编译器"))
    , m_name(new QLineEdit)
    , m_nameProblem(new QLabel)
    , m_unique(check("exportUnique", u"去重", u"每个字只取一次,保留第一次出现的位置"))
    , m_sorted(check("exportSorted", u"排序", u"按 GBK 内码排序 (同时去重)"))
    , m_strict(check("exportStrict", u"严格", u"有字没有字形时不输出"))
{
    m_name->setObjectName("exportName");
    m_name->setToolTip(QStringLiteral("数组与宏的名字,须是 C 标识符"));
    m_nameProblem->setObjectName("exportNameProblem");
    m_nameProblem->setStyleSheet(kFaultStyle);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("格式"), m_format);
    form->addRow(QStringLiteral("目标"), m_target);
    form->addRow(QStringLiteral("数组名"), m_name);
    form->addRow(QString(), m_nameProblem);
    auto* rules = new QHBoxLayout;
    rules->addWidget(m_unique);
    rules->addWidget(m_sorted);
    rules->addWidget(m_strict);
    rules->addStretch();
    form->addRow(QStringLiteral("取字"), rules);

    for (QComboBox* box : { m_format, m_target })
        connect(box, &QComboBox::currentIndexChanged, this, &OutputGroup::changed);
    for (QCheckBox* box : { m_unique, m_sorted, m_strict })
        connect(box, &QCheckBox::toggled, this, &OutputGroup::changed);
    connect(m_name, &QLineEdit::textEdited, this, &OutputGroup::changed);
}

QString OutputGroup::formatLabel(Format format)
{
    return labelOf(kFormatItems, int(format));
}

void OutputGroup::setChoices(const ExportChoices& c)
{
    const QSignalBlocker blocks[] { QSignalBlocker(m_format), QSignalBlocker(m_target),
        QSignalBlocker(m_name), QSignalBlocker(m_unique), QSignalBlocker(m_sorted),
        QSignalBlocker(m_strict) };
    select(m_format, int(c.format.format));
    select(m_target, int(c.format.target));
    m_name->setText(qsUtf8(c.format.name));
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
    // Sorting keeps each character once: unique is implied while it is on.
    {
        const QSignalBlocker block(m_unique);
        m_unique->setChecked(c.selection.unique || c.selection.sorted);
    }
    m_unique->setEnabled(!c.selection.sorted);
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
    c.selection.unique = m_unique->isChecked();
    c.selection.sorted = m_sorted->isChecked();
    c.strict = m_strict->isChecked();
}

} // namespace quorvel
