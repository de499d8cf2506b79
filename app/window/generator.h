// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/fontfile.h"
#include "glyph/write/format.h"
#include "glyph/font/glyph.h"
#include "glyph/font/hzk16font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The window's generate command in stages, on the one output pipeline:
// selection, glyph lookup into HData, the vertical bytes in VHData and the
// three texts from the panels writer. The window runs the stages one by one,
// building its preview between them.
class Generator {
public:
    // ChineseCount is a 16-bit signed number; input beyond this many
    // double-byte characters is dropped and counted in droppedCount().
    static constexpr int kMaxCount = 32767;

    explicit Generator(std::shared_ptr<const FontData> font);

    // SaveChinese: selects, in input order, every UTF-16 unit of the input
    // that code page 936 writes as two bytes.
    void saveChinese(std::u16string_view input);
    // Chinese2HData: each selected character's 32 font bytes.
    void chinese2HData();
    // H2VH: HData in vertical bytes.
    void h2vh();

    // The panels' texts for ChineseList, as UTF-8.
    std::string printHData() const;
    std::string printVH() const;
    std::string getNeiMa() const;

    // The whole command: saveChinese, then the lookup and the conversion.
    // Returns false when no character was selected; HData and VHData then
    // keep what the last run that selected something left.
    bool run(std::u16string_view input);

    std::int16_t chineseCount() const { return static_cast<std::int16_t>(m_list.size()); }
    // ChineseList entries 1..ChineseCount, one UTF-16 unit each.
    const std::u16string& chineseList() const { return m_list; }
    // Double-byte characters of the last input that did not fit in ChineseCount.
    std::size_t droppedCount() const { return m_dropped; }
    const std::vector<Glyph>& hData() const { return m_hData; }
    const std::vector<Glyph>& vhData() const { return m_vhData; }
    const FontData& font() const { return m_font.data(); }

private:
    std::string panelText(Panel panel) const;

    Hzk16Font m_font;
    std::u16string m_list;
    std::size_t m_dropped = 0;
    std::vector<Glyph> m_hData;
    std::vector<Glyph> m_vhData;
};

} // namespace quorvel
