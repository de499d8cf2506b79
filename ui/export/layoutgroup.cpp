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

// clang-format off
const Item kScanItems[] = {
    { u"逐行", int(Scan::Rows), u"从上到下逐行,每行从左到右每 8 列一个字节 (ST7920 等)" },
    { u"逐列", int(Scan::Columns), u"从左到右逐列,每列从上到下每 8 行一个字节" },
    { u"按页", int(Scan::Pages), u"每 8 行为一页,页内每列一个字节 (SSD1306、ST7565 等)" },
    { u"按带", int(Scan::Bands), u"每 8 列为一带,带内每行一个字节" },
};
const Item kBitItems[] = {
    { u"高位在前", int(BitOrder::Msb), u"字节的第一个点在最高位 (bit 7)" },
    { u"低位在前", int(BitOrder::Lsb), u"字节的第一个点在最低位 (bit 0)" },
};
// clang-format on

// The controller presets, after "自定" (the scan and bit order as chosen), in
// the option table's words.
constexpr int kCustom = -1;
std::vector<Item> controllerItems()
{
    std::vector<Item> items { { u"自定", kCustom, u"扫描和位序按下面的选择" } };
    for (const options::Choice& c : options::controllerChoices())
        items.push_back({ c.label, c.value, c.tip });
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
    , m_controller(combo("exportController", controllerItems(), u"按显示控制器的显存格式设定扫描和位序"))
    , m_scan(combo("exportScan", kScanItems, u"字节按怎样的顺序取点"))
    , m_bitOrder(combo("exportBitOrder", kBitItems, u"字节的哪一位放第一个点"))
    , m_invert(check("exportInvert", u"反显", u"亮点为 0,暗点为 1 (字形以外的位仍为 0)"))
    , m_picture(new LayoutPicture)
{
    m_picture->setToolTip(
        QStringLiteral("一个小字形的取模方式: 同色的点在同一字节,蓝线是字节的顺序,红点是字节的第一位"));
    auto* row = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("控制器"), m_controller);
    form->addRow(QStringLiteral("扫描"), m_scan);
    form->addRow(QStringLiteral("位序"), m_bitOrder);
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
