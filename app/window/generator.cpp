// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/generator.h"

#include "glyph/run/selection.h"
#include "glyph/write/outputsink.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {

Generator::Generator(std::shared_ptr<const ImageFont> font)
    : m_font(std::move(font))
{
    if (!m_font || m_font->shape() != kWindowFontShape)
        throw std::invalid_argument("the window's generator needs a 16-dot GBK image");
}

void Generator::saveChinese(std::u16string_view input)
{
    SelectionRules rules;
    rules.limit = kMaxCount;
    Selection s = selectCharacters(input, rules);
    m_run.reset();
    m_list = std::move(s.chars);
    m_dropped = s.dropped;
}

void Generator::chinese2HData()
{
    m_run = std::make_unique<const GlyphRun>(*m_font, m_list);
    std::vector<Glyph> data(m_list.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto glyph = m_run->glyph(i);
        std::copy(glyph.begin(), glyph.end(), data[i].begin());
    }
    m_hData = std::move(data);
}

std::string Generator::panelText(Panel panel) const
{
    if (!m_run)
        return {};
    FormatOptions options;
    options.panel = panel;
    OutputSink sink;
    writeFormat(*m_run, options, sink);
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
    return true;
}

} // namespace quorvel
