// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/generator.h"

#include "glyph/write/format.h"
#include "glyph/run/glyphrun.h"
#include "glyph/layout/layout.h"
#include "glyph/write/outputsink.h"
#include "glyph/run/selection.h"

namespace quorvel {

Generator::Generator(std::shared_ptr<const FontData> font)
    : m_font(std::move(font))
{
}

void Generator::saveChinese(std::u16string_view input)
{
    SelectionRules rules;
    rules.limit = kMaxCount;
    Selection s = selectCharacters(input, rules);
    m_list = std::move(s.chars);
    m_dropped = s.dropped;
}

void Generator::chinese2HData()
{
    std::vector<Glyph> data(m_list.size());
    const GlyphRun run(m_font, m_list);
    for (std::size_t i = 0; i < data.size(); ++i)
        run.lookup(i, 1, data[i]);
    m_hData = std::move(data);
}

void Generator::h2vh()
{
    std::vector<Glyph> data(m_hData.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        encodeGlyph(m_hData[i], m_font.glyphSize(), kPageLayout, data[i]);
    m_vhData = std::move(data);
}

std::string Generator::panelText(Panel panel) const
{
    const GlyphRun run(m_font, m_list);
    FormatOptions options;
    options.panel = panel;
    OutputSink sink;
    writeFormat(run, options, sink);
    return std::move(sink.collected());
}

std::string Generator::printHData() const
{
    return panelText(Panel::Horizontal);
}
std::string Generator::printVH() const
{
    return panelText(Panel::Vertical);
}
std::string Generator::getNeiMa() const
{
    return panelText(Panel::Codes);
}

bool Generator::run(std::u16string_view input)
{
    saveChinese(input);
    if (m_list.empty())
        return false;
    chinese2HData();
    h2vh();
    return true;
}

} // namespace quorvel
