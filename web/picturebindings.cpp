// SPDX-License-Identifier: GPL-3.0-or-later
// The page's pictures: the picture dialog's choices run through the one
// picture job over the bytes the page has read, never over a file sent anywhere.
#include "picturecontrols.h"

#include "app/job/decodedpictures.h"
#include "glyph/write/outputsink.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace quorvel::web {
namespace {

using emscripten::val;

// The picture's run by the one picture job, for the page (pictureReply).
val runPicture(val controls, const std::string& bytes)
{
    static std::string output;
    static job::PictureReport report;
    // The page's picture, decoded once for all the choices tried on it.
    static job::DecodedPictures decoded(1);
    const PictureChoices choices = pictureChoices(controls);
    OutputSink sink;
    report = job::runPictures(
        pictureRequest(choices),
        [&bytes](const std::string&, std::string& out) {
            out = bytes;
            return true;
        },
        sink, &decoded);
    output = report.ok() ? std::move(sink.collected()) : std::string();
    return pictureReply(report, choices, output);
}

} // namespace

EMSCRIPTEN_BINDINGS(quorvel_pictures)
{
    emscripten::function("runPicture", &runPicture);
}

} // namespace quorvel::web
