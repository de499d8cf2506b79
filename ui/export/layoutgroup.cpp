// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/layoutgroup.h"

#include "app/options/optiontable.h"
#include "glyph/layout/controller.h"
#include "ui/export/exportcontrols.h"
#include "ui/export/layoutpicture.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace quorvel {
namespace {

using namespace exportui;

using options::OptionId;

// The controller presets, after "自定" (the scan and bit order as chosen), in
// the option table's words.
constexpr int kCustom = -1;
std::vector<options::Choice> controllerItems()
{
    std::vector<options::Choice> items { { "custom", kCustom, u"自定", u"扫描和位序按下面的选择" } };
    for (const options::Choice& c : options::controllerChoices())
        items.push_back(c);
    return items;
}

// The preset whose memory uses the layout's scan and bit order, else kCustom.
int controllerOf(Scan scan, BitOrder order, int current)
{
    if (current != kCustom) {
        const Layout preset = controllerLayout(Controller(current));
        if (preset.scan == scan && preset.bitOrder == order)
            return current;
    }
    return kCustom;
}

} // namespace

LayoutGroup::LayoutGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("取模方式"), parent)
    , m_controller(combo("exportController", controllerItems(), options::cliOption(OptionId::Controller).tip))
    , m_scan(combo("exportScan", OptionId::Scan))
    , m_bitOrder(combo("exportBitOrder", OptionId::BitOrder))
    , m_invert(check("exportInvert", OptionId::Invert))
    , m_picture(new LayoutPicture)
{
    m_picture->setToolTip(
        QStringLiteral("一个小字形的取模方式: 同色的点在同一字节,蓝线是字节的顺序,红点是字节的第一位"));
    auto* row = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(label(OptionId::Controller), m_controller);
    form->addRow(label(OptionId::Scan), m_scan);
    form->addRow(label(OptionId::BitOrder), m_bitOrder);
    form->addRow(QString(), m_invert);
    row->addLayout(form, 1);
    row->addWidget(m_picture, 0, Qt::AlignTop);

    connect(m_scan, &QComboBox::currentIndexChanged, this, [this] {
        // Each scan's own bit order goes with it: pages and columns are
        // read lsb first by the controllers that use them.
        const QSignalBlocker block(m_bitOrder);
        select(m_bitOrder, int(defaultBitOrder(Scan(m_scan->currentData().toInt()))));
        emit changed();
    });
    connect(m_controller, &QComboBox::currentIndexChanged, this, [this] {
        const int controller = m_controller->currentData().toInt();
        if (controller == kCustom)
            return;
        const Layout preset = controllerLayout(Controller(controller));
        const QSignalBlocker blocks[] { QSignalBlocker(m_scan), QSignalBlocker(m_bitOrder) };
        select(m_scan, int(preset.scan));
        select(m_bitOrder, int(preset.bitOrder));
        emit changed();
    });
    // A scan or bit order chosen by hand that is not the preset's leaves it.
    const auto leavePreset = [this] {
        const QSignalBlocker block(m_controller);
        select(m_controller,
            controllerOf(Scan(m_scan->currentData().toInt()), BitOrder(m_bitOrder->currentData().toInt()),
                m_controller->currentData().toInt()));
    };
    connect(m_scan, &QComboBox::currentIndexChanged, this, leavePreset);
    connect(m_bitOrder, &QComboBox::currentIndexChanged, this, leavePreset);
    connect(m_bitOrder, &QComboBox::currentIndexChanged, this, &LayoutGroup::changed);
    connect(m_invert, &QCheckBox::toggled, this, &LayoutGroup::changed);
}

void LayoutGroup::setChoices(const ExportChoices& c)
{
    const QSignalBlocker blocks[] { QSignalBlocker(m_scan), QSignalBlocker(m_bitOrder),
        QSignalBlocker(m_invert) };
    select(m_scan, int(c.format.layout.scan));
    select(m_bitOrder, int(c.format.layout.bitOrder));
    const QSignalBlocker block(m_controller);
    select(m_controller,
        controllerOf(c.format.layout.scan, c.format.layout.bitOrder, m_controller->currentData().toInt()));
    m_invert->setChecked(c.format.layout.invert);
}

void LayoutGroup::adjustTo(const ExportChoices& c)
{
    const FormatInfo& info = formatInfo(c.format.format);
    m_controller->setEnabled(info.usesLayout);
    m_scan->setEnabled(info.usesLayout);
    m_bitOrder->setEnabled(info.usesLayout);
    m_invert->setEnabled(info.usesInvert);
    m_picture->setEnabled(info.usesLayout);
    m_picture->setByteLayout(c.format.layout);
}

void LayoutGroup::read(ExportChoices& c) const
{
    c.format.layout.scan = Scan(m_scan->currentData().toInt());
    c.format.layout.bitOrder = BitOrder(m_bitOrder->currentData().toInt());
    c.format.layout.invert = m_invert->isChecked();
}

} // namespace quorvel
