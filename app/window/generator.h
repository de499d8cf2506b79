// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyph.h"
#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The window's font: a 16-dot GBK image, HZK16.GBK beside the program.
inline constexpr ImageShape kWindowFontShape { ImageKind::Gbk, 16 };

// The window's generate command in stages, on the one output pipeline:
// the selection, then one glyph run over it, from which HData (the preview's
// table) is copied and the panels writer makes the three texts. The window
// runs the stages one by one, building its preview between them.
class Generator {
public:
    // ChineseCount is a 16-bit signed number; input beyond this many
    // double-byte characters is dropped and counted in droppedCount().
    static constexpr int kMaxCount = 32767;

    // Takes an image of kWindowFontShape.
    explicit Generator(std::shared_ptr<const ImageFont> font);
    // The run refers to the generator's own font.
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // SaveChinese: selects, in input order, every UTF-16 unit of the input
    // that code page 936 writes as two bytes. The last selection's run ends
    // here; HData stays until the next chinese2HData.
    void saveChinese(std::u16string_view input);
    // Chinese2HData: the glyph run of the selection, and each selected
    // character's 32 font bytes in HData.
    void chinese2HData();

    // The panels' texts of the run, as UTF-8; empty when the selection has
    // no run (nothing selected, or chinese2HData not yet called).
    std::string printHData() const;
    std::string printVH() const;
    std::string getNeiMa() const;

    // The whole command's data: saveChinese, then chinese2HData. Returns
    // false when no character was selected; HData then keeps what the last
    // run that selected something left.
    bool run(std::u16string_view input);

    std::int16_t chineseCount() const { return static_cast<std::int16_t>(m_list.size()); }
    // ChineseList entries 1..ChineseCount, one UTF-16 unit each.
    const std::u16string& chineseList() const { return m_list; }
    // Double-byte characters of the last input that did not fit in ChineseCount.
    std::size_t droppedCount() const { return m_dropped; }
    const std::vector<Glyph>& hData() const { return m_hData; }

private:
    std::string panelText(Panel panel) const;

    std::shared_ptr<const ImageFont> m_font;
    std::u16string m_list;
    std::size_t m_dropped = 0;
    std::vector<Glyph> m_hData;
    std::unique_ptr<const GlyphRun> m_run; // of m_list, once chinese2HData has run
};

} // namespace quorvel
