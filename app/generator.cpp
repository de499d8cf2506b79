// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator.h"

#include "glyph/codelist.h"
#include "glyph/glyphindex.h"
#include "glyph/glyphtext.h"
#include "glyph/vertical.h"
#include "platform/cp936.h"

#include <stdexcept>

namespace quorvel {

Generator::Generator(std::shared_ptr<const FontData> font)
    : m_font(std::move(font))
{
    if (!m_font)
        throw std::invalid_argument("Generator needs a loaded font");
}

void Generator::saveChinese(std::u16string_view input)
{
    m_list.clear();
    m_dropped = 0;
    for (char16_t unit : input) {
        if (!cp936::isDoubleByte(cp936::code(unit)))
            continue;
        if (m_list.size() < static_cast<std::size_t>(kMaxCount))
            m_list.push_back(unit);
        else
            ++m_dropped;
    }
}

void Generator::chinese2HData()
{
    std::vector<Glyph> data;
    data.reserve(m_list.size());
    for (char16_t unit : m_list)
        data.push_back(glyphOf(unit));
    m_hData = std::move(data);
}

void Generator::hDataSlice(std::size_t first, std::span<Glyph> out) const
{
    if (first > m_list.size() || out.size() > m_list.size() - first)
        throw std::out_of_range("hDataSlice: range beyond the selection");
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = glyphOf(m_list[first + k]);
}

Glyph Generator::glyphOf(char16_t unit) const
{
    return m_font->glyph(glyphIndex(static_cast<std::uint16_t>(cp936::code(unit))));
}

void Generator::h2vh()
{
    std::vector<Glyph> data;
    data.reserve(m_hData.size());
    for (const Glyph& g : m_hData)
        data.push_back(toVertical(g));
    m_vhData = std::move(data);
}

std::u16string Generator::printHData() const
{
    return glyphText(m_list, m_hData);
}
std::u16string Generator::printVH() const
{
    return glyphText(m_list, m_vhData);
}
std::u16string Generator::getNeiMa() const
{
    return codeList(m_list);
}
std::string Generator::printHDataUtf8() const
{
    return glyphTextUtf8(m_list, m_hData);
}
std::string Generator::printVHUtf8() const
{
    return glyphTextUtf8(m_list, m_vhData);
}
std::string Generator::getNeiMaUtf8() const
{
    return codeListUtf8(m_list);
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
