// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"
#include "glyph/picture/picturefile.h"
#include "glyph/picture/picturerun.h"
#include "glyph/write/format.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The pictures' run of the pipeline, the same for every front end: read the
// picture files, decode them, shape them and make them dots, check that the
// frames agree, and write the chosen format into a sink.
namespace quorvel::job {

// What to make: one picture, or frames of one size in the order given.
struct PictureRequest {
    std::vector<std::string> files; // as the front end names them
    picture::PictureOptions picture;
    FormatOptions format;
    // Whether the report keeps every frame's dots, for a preview.
    bool keepFrames = false;
};

enum class PictureOutcome {
    Written, // the whole output went into the sink
    ReadFailed, // the front end could not read a file (it has said why)
    BadPicture, // a file is not a picture or is damaged, or too large: failure says which and why
    SizesDiffer, // frames of different sizes without both --width and --height: failure says which
    WriteFailed, // the sink failed: failure holds the system's reason
};

struct PictureReport {
    PictureOutcome outcome = PictureOutcome::Written;
    std::string failure; // the file named first, then what is wrong
    // With BadPicture, what is wrong for a front end's own words: the
    // problem, the file's kind, and the dots it has (TooManyDots) or would
    // be made (TooLarge).
    picture::Problem problem = picture::Problem::None;
    picture::FileKind kind = picture::FileKind::Unknown;
    GlyphSize problemSize {};
    GlyphSize size; // of every frame
    std::size_t count = 0; // frames
    std::vector<int> thresholds; // each frame's threshold, Otsu's for automatic (none for ordered dithers)
    std::vector<std::vector<std::uint8_t>> frames; // with keepFrames: each frame's dots, font-image rows
    std::size_t tableBytes = 0; // the frames' bytes in the chosen layout

    bool ok() const { return outcome == PictureOutcome::Written; }
};

// Gives a file's bytes; false when it cannot, the front end having said why.
using FileReader = std::function<bool(const std::string& file, std::string& bytes)>;

// What the output calls a file: its name without the folders.
std::string shownName(const std::string& file);

class DecodedPictures;

// Runs the pictures' job. Nothing reaches the sink unless the report says
// Written or WriteFailed. With decoded, files whose bytes it has decoded
// before are not decoded again.
PictureReport runPictures(const PictureRequest& request, const FileReader& readFile, OutputSink& sink,
    DecodedPictures* decoded = nullptr);

} // namespace quorvel::job
