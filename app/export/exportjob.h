// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportchoices.h"
#include "app/job/job.h"
#include "glyph/font/glyphsize.h"
#include "glyph/font/imagefont.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One run of the export dialog's choices through the pipeline, self-contained
// so that it can run on a worker thread: its own font, its own output.
namespace quorvel {

struct ExportRequest {
    ExportChoices choices;
    std::u16string text;
    std::shared_ptr<const ImageFont> windowFont; // HZK16.GBK as the window loaded it
    std::filesystem::path windowHalfFont; // ASC16, for half-width glyphs from the window's font
    std::size_t previewGlyphs = 12; // how many glyphs the dot picture shows
};

struct ExportResult {
    std::string bytes; // the format's output; empty when refused or failed
    std::u16string error; // why nothing could be made (bad choice, font); empty otherwise
    bool fontFailed = false; // the error is the font's: it could not be opened
    std::size_t selected = 0;
    std::size_t dropped = 0;
    std::vector<char16_t> missing; // selected characters without a glyph
    std::vector<char32_t> unencodable; // input characters neither ASCII nor GBK
    bool refused = false; // strict, and characters cannot be had (no glyph, not GBK)
    GlyphSize glyphSize;
    std::size_t previewCount = 0;
    std::vector<std::uint8_t> preview; // the first glyphs, font-image rows, each its own size
    std::vector<GlyphSize> previewSizes; // those glyphs' sizes
    std::string fontDescription;
    // For --target avr: the glyph table's bytes when avr-gcc would refuse so
    // large an array; 0 otherwise.
    std::size_t avrTableTooLarge = 0;
    // A u8g2 font's bytes when avr-gcc would refuse so large an array (an
    // AVR keeps the font in program memory); 0 otherwise.
    std::size_t avrFontTooLarge = 0;

    bool ok() const { return error.empty() && !refused; }
};

// The one pipeline's job that the request asks for.
job::Request jobRequest(const ExportRequest& request);

ExportResult runExport(const ExportRequest& request);

// The status line: counts, the characters without a glyph, what was refused.
std::u16string statusText(const ExportResult& result);

// Bytes as C initialiser text, 16 a line ("0x00,0x1F,..."), CR LF line ends
// as the window's texts have: what binary output puts on the clipboard.
std::string bytesAsCText(std::string_view bytes);

} // namespace quorvel
