// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/fontgroup.h"

#include "glyph/text/textunits.h"
#include "ui/export/exportcontrols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace quorvel {
namespace {

using namespace exportui;

using options::OptionId;

// Where the glyphs come from: the dialog's own choice, which the command
// line makes by the font file it names.
// clang-format off
const options::Choice kSourceItems[] = {
    { "window", int(FontSource::Window), u"HZK16.GBK", u"主窗口使用的 16 点阵字库" },
    { "image", int(FontSource::Image), u"其他字库映像…", u"任一 GBK、GB2312 或 ASCII 字库映像,大小由文件长度得出" },
    { "file", int(FontSource::File), u"字体文件…", u"TrueType、OpenType、BDF、PCF 或 .hex 字体,按所选字号生成点阵" },
    { "system", int(FontSource::System), u"系统字体", u"已安装的字体" },
};
// clang-format on

} // namespace

FontGroup::FontGroup(SystemFonts systemFonts, QWidget* parent)
    : QGroupBox(QStringLiteral("字体与字号"), parent)
    , m_systemFonts(std::move(systemFonts))
    , m_source(combo("exportFontSource", kSourceItems, u"字形从哪里来"))
    , m_file(new QLabel)
    , m_browse(new QPushButton(QStringLiteral("浏览…")))
    , m_systemFont(new QComboBox)
    , m_size(new QSpinBox)
    , m_halfWidth(check("exportHalfWidth", OptionId::HalfWidth))
{
    m_file->setObjectName("exportFontFile");
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_browse->setObjectName("exportBrowse");
    m_browse->setToolTip(tip(OptionId::Font));
    m_browse->setAutoDefault(false);
    m_systemFont->setObjectName("exportSystemFont");
    m_systemFont->setToolTip(QStringLiteral("本机已安装的字体"));
    m_size->setObjectName("exportSize");
    const options::Option& size = options::cliOption(OptionId::Size);
    m_size->setRange(size.low, size.high);
    m_size->setSuffix(QStringLiteral(" 点"));
    m_size->setToolTip(qs(size.tip));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("字体"), m_source);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    form->addRow(label(OptionId::Font), fileRow);
    form->addRow(QStringLiteral("系统字体"), m_systemFont);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(m_halfWidth);
    sizeRow->addStretch();
    form->addRow(label(OptionId::Size), sizeRow);

    connect(m_source, &QComboBox::activated, this, [this] { emit sourceActivated(source()); });
    connect(m_browse, &QPushButton::clicked, this,
        [this] { emit browseClicked(source() == FontSource::Image ? FontSource::Image : FontSource::File); });
    connect(m_systemFont, &QComboBox::currentIndexChanged, this, &FontGroup::changed);
    connect(m_size, &QSpinBox::valueChanged, this, &FontGroup::changed);
    connect(m_halfWidth, &QCheckBox::toggled, this, &FontGroup::changed);
}

FontSource FontGroup::source() const
{
    return FontSource(m_source->currentData().toInt());
}

void FontGroup::setChoices(const ExportChoices& c)
{
    const QSignalBlocker blocks[] { QSignalBlocker(m_source), QSignalBlocker(m_systemFont),
        QSignalBlocker(m_size), QSignalBlocker(m_halfWidth) };
    select(m_source, int(c.fontSource));
    m_size->setValue(c.size);
    m_halfWidth->setChecked(c.selection.halfWidth);
    if (c.fontSource != FontSource::System)
        return;
    fillSystemFonts();
    int found = -1;
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].file == c.fontPath && m_fonts[i].face == c.fontFace)
            found = static_cast<int>(i);
    if (found < 0) {
        m_fonts.push_back(
            { text::toUtf8(c.fontPath.filename().u16string()), "", c.fontPath, c.fontFace, std::nullopt });
        found = static_cast<int>(m_fonts.size() - 1);
        m_systemFont->addItem(qs(c.fontPath.filename().u16string()), found);
    }
    m_systemFont->setCurrentIndex(m_systemFont->findData(found));
}

void FontGroup::adjustTo(const ExportChoices& c)
{
    const bool file = c.fontSource == FontSource::Image || c.fontSource == FontSource::File;
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
    m_file->setText(
        file ? (c.fontPath.empty() ? QStringLiteral("(未选择)") : qs(c.fontPath.u16string())) : QString());
    m_systemFont->setEnabled(c.fontSource == FontSource::System);
    m_size->setEnabled(sourceHasSize(c.fontSource));
    // A mixed table has its half-width glyphs beside the others.
    m_halfWidth->setEnabled(!(c.selection.withAscii && formatInfo(c.format.format).mixedRuns));
    if (c.fontSource == FontSource::Window) {
        const QSignalBlocker block(m_size);
        m_size->setValue(16);
    }
}

void FontGroup::read(ExportChoices& c)
{
    const FontSource before = c.fontSource;
    c.fontSource = source();
    if (c.fontSource == FontSource::System) {
        fillSystemFonts();
        const QVariant data = m_systemFont->currentData();
        const int i = data.isValid() ? data.toInt() : -1;
        if (i >= 0 && static_cast<std::size_t>(i) < m_fonts.size()) {
            c.fontPath = m_fonts[static_cast<std::size_t>(i)].file;
            c.fontFace = m_fonts[static_cast<std::size_t>(i)].face;
        } else {
            c.fontPath.clear();
        }
    } else if (c.fontSource == FontSource::Window) {
        c.fontPath.clear();
        c.fontFace = 0;
    } else if (before == FontSource::System || before == FontSource::Window) {
        c.fontPath.clear();
    }
    c.size = m_size->value();
    c.selection.halfWidth = m_halfWidth->isChecked();
}

void FontGroup::showImageHeight(int height)
{
    const QSignalBlocker block(m_size);
    m_size->setValue(height);
}

void FontGroup::fillSystemFonts()
{
    if (m_systemFont->count() != 0 || !m_systemFonts)
        return;
    // The fonts with Chinese glyphs first; the others, which can still give
    // half-width glyphs, after them and marked.
    m_fonts = m_systemFonts();
    std::stable_partition(m_fonts.begin(), m_fonts.end(),
        [](const platform::SystemFont& f) { return f.chinese.value_or(true); });
    const QSignalBlocker block(m_systemFont);
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        QString label = qsUtf8(m_fonts[i].family);
        if (!m_fonts[i].chinese.value_or(true))
            label += QStringLiteral(" (无汉字)");
        m_systemFont->addItem(label, static_cast<int>(i));
        m_systemFont->setItemData(static_cast<int>(i), qs(m_fonts[i].file.u16string()), Qt::ToolTipRole);
    }
}

} // namespace quorvel
