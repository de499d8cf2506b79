// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/job/picturejob.h"
#include "glyph/picture/picturerun.h"
#include "glyph/write/format.h"

#include <map>
#include <span>
#include <string>
#include <vector>

// The picture dialog's choices, as numbers and words the window only shows:
// the picture, how it becomes dots and the output's format.
namespace quorvel {

struct PictureChoices {
    std::string file; // the picture, a UTF-8 path; empty before one is chosen
    picture::PictureOptions picture;
    FormatOptions format = pictureFormat();

    // C source of a table named image, as quorvel-cli makes of a picture.
    static FormatOptions pictureFormat();
};

// The formats a picture is written in, in the order the dialog lists them.
std::span<const Format> pictureFormats();

// The format options the job is run with: a target the format does not take
// becomes its own default, as on the command line.
FormatOptions pictureFormatOptions(const PictureChoices& choices);

// The job of the choices; keepFrames for the preview.
job::PictureRequest pictureRequest(const PictureChoices& choices, bool keepFrames = true);

// quorvel-cli's arguments for the same output (without --output).
std::vector<std::string> pictureArguments(const PictureChoices& choices);

// The name Save offers: the table's name and the format's suffix, "image.c".
std::string pictureFileName(const PictureChoices& choices);

// The choices as the settings file keeps them, by the command line's names
// ("dither" = "atkinson"); the picture itself is not kept.
std::map<std::string, std::string> pictureSettings(const PictureChoices& choices);
// The choices of kept settings; a value that makes no sense gives its default.
PictureChoices pictureChoicesFrom(const std::map<std::string, std::string>& settings);

// The status line of a run: "128×64 点, 1,024 字节, 阈值 131 (自动)", or the
// problem with the file named; readError is the system's reason when the
// picture could not be read.
std::u16string pictureStatus(
    const job::PictureReport& report, const PictureChoices& choices, const std::string& readError = {});

} // namespace quorvel
