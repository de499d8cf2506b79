// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/picture/picturechoices.h"
#include "controls.h"

#include "glyph/text/textunits.h"

#include <algorithm>
#include <string>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace quorvel::web {

// The picture dialog's choices from the page's controls, by the core's names;
// what a control leaves empty keeps the dialog's default.
inline PictureChoices pictureChoices(const emscripten::val& c)
{
    PictureChoices p;
    p.file = c["file"].as<std::string>();
    picture::PictureOptions& o = p.picture;
    if (const int width = c["width"].as<int>(); width > 0)
        o.width = width;
    if (const int height = c["height"].as<int>(); height > 0)
        o.height = height;
    if (const auto rotation = picture::rotationNamed(c["rotate"].as<std::string>()))
        o.rotation = *rotation;
    if (const auto flip = picture::flipNamed(c["flip"].as<std::string>()))
        o.flip = *flip;
    if (const auto dither = picture::ditherNamed(c["dither"].as<std::string>()))
        o.dither = *dither;
    o.threshold.automatic = c["automatic"].as<bool>();
    o.threshold.value = std::clamp(c["threshold"].as<int>(), 0, picture::kMaxThreshold);
    FormatOptions& f = p.format;
    readFormatControls(c, f);
    return p;
}

// What a picture's run gives the page: its bytes (a view of output, valid
// until the next call), its dots for the preview, the status line in the
// dialog's words, the command line that asks for the same output and the
// file it is saved as.
inline emscripten::val pictureReply(
    const job::PictureReport& report, const PictureChoices& choices, const std::string& output)
{
    using emscripten::val;
    val r = val::object();
    r.set("bytes",
        val(emscripten::typed_memory_view(
            output.size(), reinterpret_cast<const std::uint8_t*>(output.data()))));
    r.set("ok", report.ok());
    r.set("level", report.ok() ? "ok" : "error");
    r.set("status", text::toUtf8(pictureStatus(report, choices)));
    r.set("width", report.size.width);
    r.set("height", report.size.height);
    static const std::vector<std::uint8_t> none;
    const std::vector<std::uint8_t>& dots = report.frames.empty() ? none : report.frames.front();
    r.set("dots", val(emscripten::typed_memory_view(dots.size(), dots.data())));
    val args = val::array();
    for (const std::string& a : pictureArguments(choices))
        args.call<void>("push", a);
    r.set("args", args);
    r.set("fileName", pictureFileName(choices));
    return r;
}

} // namespace quorvel::web
