// SPDX-License-Identifier: GPL-3.0-or-later
// The page's worker calls the session through these bindings. Large results
// are handed out as views of the module's memory, not as JavaScript strings:
// the worker decodes or copies them itself, in one native step, and a view
// is valid only until the next call into the module.
#include "session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace quorvel::web {
namespace {

using emscripten::val;

val boxView(const Session& s, int i)
{
    const std::u16string& text = s.box(i);
    return val(
        emscripten::typed_memory_view(text.size(), reinterpret_cast<const std::uint16_t*>(text.data())));
}

val dotsView(Session& s)
{
    const std::vector<float>& dots = s.previewDots();
    return val(emscripten::typed_memory_view(dots.size(), dots.data()));
}

val takeWarning(Session& s)
{
    const auto w = s.takeWarning();
    if (!w)
        return val::null();
    val r = val::object();
    r.set("title", (*w)[0]);
    r.set("text", (*w)[1]);
    return r;
}

val scrollState(const Session& s)
{
    const PreviewScroll& bar = s.scroll();
    val r = val::object();
    r.set("minimum", bar.minimum());
    r.set("maximum", bar.maximum());
    r.set("position", bar.position());
    r.set("visible", bar.visible());
    return r;
}

} // namespace

EMSCRIPTEN_BINDINGS(quorvel)
{
    emscripten::class_<Session>("Session")
        .constructor<>()
        .function("putFile", &Session::putFile)
        .function("start", &Session::start)
        .function("switchFont", &Session::switchFont)
        .function("generate", emscripten::select_overload<void(const std::u16string&)>(&Session::generate))
        .function("hasFont", &Session::hasFont)
        .function("input", &Session::input)
        .function("inputFocused", &Session::inputFocused)
        .function("boxView", &boxView)
        .function("dotsView", &dotsView)
        .function("takeWarning", &takeWarning)
        .function("scrollState", &scrollState)
        .function("scrollTo", &Session::scrollTo)
        .function("press", &Session::press);
}

} // namespace quorvel::web
