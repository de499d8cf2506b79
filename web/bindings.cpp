// SPDX-License-Identifier: GPL-3.0-or-later
// The page's worker calls the session through these bindings. Large results
// are handed out as views of the module's memory, not as JavaScript strings:
// the worker decodes or copies them itself, in one native step, and a view
// is valid only until the next call into the module.
#include "session.h"

#include "app/font/fontsource.h"
#include "app/options/optiontable.h"
#include "controls.h"
#include "picturecontrols.h"

#include "glyph/font/fontsignature.h"
#include "glyph/layout/controller.h"
#include "glyph/picture/filekind.h"
#include "glyph/text/textunits.h"
#include "glyph/write/format.h"
#include "quorvel/version.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace quorvel::web {
namespace {

using emscripten::val;

val boxView(const Session& s, int i)
{
    const std::string& text = s.box(i);
    return val(
        emscripten::typed_memory_view(text.size(), reinterpret_cast<const std::uint8_t*>(text.data())));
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

// "none", "export" or "everything".
std::string switchFont(Session& s, const std::string& path)
{
    switch (s.switchFont(path)) {
    case FontUse::Everything:
        return "everything";
    case FontUse::HalfWidthExport:
        return "half-width";
    case FontUse::ExportOnly:
        return "export";
    case FontUse::Drawn:
        return "drawn";
    case FontUse::None:
        break;
    }
    return "none";
}

// The page's export choices from the page's controls, by the core's names;
// what a control leaves empty keeps the export dialog's default.
PageExport pageExport(val c)
{
    PageExport e;
    FormatOptions& f = e.choices.format;
    f = FormatOptions {};
    readFormatControls(c, f);
    f.panel = panelNamed(c["panel"].as<std::string>());
    if (const auto encoding = encodingNamed(c["encoding"].as<std::string>()))
        f.encoding = *encoding;
    for (const options::Choice& keys : options::codeKeysChoices())
        if (keys.name == c["codes"].as<std::string>())
            f.codes = CodeKeys(keys.value);
    f.lookup = c["lookup"].as<bool>();
    f.proportional = c["proportional"].as<bool>();
    e.choices.selection.halfWidth = c["halfWidth"].as<bool>();
    // A mixed table and a half-width one exclude each other; half-width wins.
    e.choices.selection.withAscii = c["withAscii"].as<bool>() && !e.choices.selection.halfWidth;
    e.choices.selection.unique = c["unique"].as<bool>();
    e.choices.selection.sorted = c["sorted"].as<bool>();
    e.choices.strict = c["strict"].as<bool>();
    e.choices.size = c["size"].as<int>();
    e.choices.fontFace = c["face"].as<int>();
    return e;
}

// How the status line shows a result: an error, a warning (characters that
// cannot be had or were left out, a table too large) or plain.
std::string statusLevel(const ExportResult& r)
{
    if (!r.ok())
        return "error";
    if (!r.missing.empty() || !r.unencodable.empty() || r.dropped || r.avrTableTooLarge || r.avrFontTooLarge)
        return "warning";
    return "ok";
}

// The export of the input by the one job: its bytes (a view, valid until the
// next call), the status line in the dialog's words, the command line that
// asks for the same output and the file it is saved as.
val runExport(const Session& s, val controls, const std::u16string& input)
{
    static ExportResult last;
    const PageExport e = pageExport(controls);
    last = s.runExport(e, input);
    val r = val::object();
    r.set("bytes",
        val(emscripten::typed_memory_view(
            last.bytes.size(), reinterpret_cast<const std::uint8_t*>(last.bytes.data()))));
    r.set("ok", last.ok());
    r.set("status", text::toUtf8(statusText(last)));
    r.set("level", statusLevel(last));
    val args = val::array();
    for (const std::string& a : s.exportArguments(e))
        args.call<void>("push", a);
    r.set("args", args);
    r.set("fileName", options::defaultFileName(formatOptions(e.choices)));
    return r;
}

val choicesOf(const std::vector<options::Choice>& choices)
{
    val list = val::array();
    for (const options::Choice& c : choices) {
        val row = val::object();
        row.set("name", std::string(c.name));
        row.set("label", text::toUtf8(c.label));
        row.set("tip", text::toUtf8(c.tip));
        list.call<void>("push", row);
    }
    return list;
}

// The option table's words, values and limits for the page's controls, by
// the page's name of each control: the words the export dialog shows.
val pageOptions()
{
    using options::OptionId;
    const std::pair<const char*, OptionId> controls[] = { { "format", OptionId::Format },
        { "panel", OptionId::Panel }, { "encoding", OptionId::Encoding }, { "scan", OptionId::Scan },
        { "bitOrder", OptionId::BitOrder }, { "target", OptionId::Target }, { "name", OptionId::Name },
        { "invert", OptionId::Invert }, { "unique", OptionId::Unique }, { "sorted", OptionId::Sort },
        { "halfWidth", OptionId::HalfWidth }, { "strict", OptionId::Strict }, { "size", OptionId::Size },
        { "face", OptionId::Face }, { "controller", OptionId::Controller },
        { "withAscii", OptionId::WithAscii }, { "codes", OptionId::Codes }, { "lookup", OptionId::Lookup },
        { "proportional", OptionId::Proportional }, { "threshold", OptionId::Threshold },
        { "dither", OptionId::Dither }, { "width", OptionId::Width }, { "height", OptionId::Height },
        { "rotate", OptionId::Rotate }, { "flip", OptionId::Flip } };
    val r = val::object();
    for (const auto& [control, id] : controls) {
        const options::Option& o = options::cliOption(id);
        val row = val::object();
        row.set("label", text::toUtf8(o.label));
        row.set("tip", text::toUtf8(o.tip));
        row.set("low", o.low);
        row.set("high", o.high);
        row.set("choices", choicesOf(o.choices));
        r.set(control, row);
    }
    // What each controller's preset sets, by the core's names.
    val presets = r["controller"]["choices"];
    const auto& controllers = options::controllerChoices();
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const ControllerInfo& info = controllerInfo(Controller(controllers[i].value));
        presets[i].set("scan", std::string(scanName(info.scan)));
        presets[i].set("bitOrder", std::string(bitOrderName(info.bitOrder)));
    }
    return r;
}

// The format table, for the page's export choices.
val formats()
{
    val list = val::array();
    for (const FormatInfo& info : formatTable()) {
        val targets = val::array();
        for (Target t : info.targets)
            targets.call<void>("push", std::string(targetName(t)));
        val row = val::object();
        row.set("name", std::string(info.name));
        row.set("suffix", std::string(info.suffix));
        row.set("usesLayout", info.usesLayout);
        row.set("usesInvert", info.usesInvert);
        row.set("targets", targets);
        row.set("usesName", info.usesName);
        row.set("usesPanel", info.usesPanel);
        row.set("binary", info.binary);
        row.set("mixedRuns", info.mixedRuns);
        row.set("usesLookup", info.usesLookup);
        row.set("usesProportional", info.usesProportional);
        row.set("takesPictures", takesPictures(info.format));
        list.call<void>("push", row);
    }
    return list;
}

// A picture whose first bytes are no picture file's, refused by the page's
// main module without the decoder (the drawing module's), as the job refuses
// it; null for one that begins as a picture.
val refusePicture(val controls, const std::string& start)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(start.data());
    if (picture::fileKind(std::span(bytes, start.size())) != picture::FileKind::Unknown)
        return val::null();
    job::PictureReport report;
    report.outcome = job::PictureOutcome::BadPicture;
    report.problem = picture::Problem::NotAPicture;
    static const std::string none;
    return pictureReply(report, pictureChoices(controls), none);
}

// The version every program says, for the page's footer.
std::string version()
{
    return QUORVEL_VERSION;
}

} // namespace

EMSCRIPTEN_BINDINGS(quorvel)
{
    emscripten::function("version", &version);
    emscripten::function("formats", &formats);
    emscripten::function("options", &pageOptions);
    emscripten::function("canDraw", &canRenderFonts);
    emscripten::constant("pictureStartBytes", picture::kFileKindBytes);
    emscripten::function("refusePicture", &refusePicture);
    // A file's first bytes (fontStartBytes of them) say whether it is a font to draw.
    emscripten::constant("fontStartBytes", kFontStartBytes);
    emscripten::function(
        "startsAsAFont", +[](const std::string& start) { return startsAsAFont(start); });
    emscripten::function(
        "bytesAsCText", +[](const std::string& bytes) { return bytesAsCText(bytes); });
    emscripten::class_<Session>("Session")
        .constructor<>()
        .function("filePath", &Session::filePath)
        .function("putFile", &Session::putFile)
        .function("start", &Session::start)
        .function("switchFont", &switchFont)
        .function("refusal", &Session::refusal)
        .class_function("lengthRefusal", &Session::lengthRefusal)
        .function("generate", emscripten::select_overload<void(const std::u16string&)>(&Session::generate))
        .function("runExport", &runExport)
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
