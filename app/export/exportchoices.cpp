// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export/exportchoices.h"

#include "app/options/optiontable.h"

#include "glyph/text/textunits.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// Used in both directions: toSettings looks up the name by source and fromSettings the source by
// name. The names are stored in the settings, so after a rename an old value matches no row and
// the source stays Window.
struct SourceName {
    FontSource source;
    std::string_view name;
};
constexpr std::array kSources { SourceName { FontSource::Window, "window" },
    SourceName { FontSource::Image, "image" }, SourceName { FontSource::File, "file" },
    SourceName { FontSource::System, "system" } };

} // namespace

// The size check, the --size option, the face and proportional advances all depend on this one
// test, so a new font source is classified here.
bool sourceHasSize(FontSource source)
{
    return source == FontSource::File || source == FontSource::System;
}

// The kept face is not cleared: face 2 chosen for System reads as 0 while the source is Image, and
// as 2 again after switching back.
int fontFace(const ExportChoices& choices)
{
    return sourceHasSize(choices.fontSource) ? choices.fontFace : 0;
}

bool offersProportional(const ExportChoices& choices)
{
    return formatInfo(choices.format.format).usesProportional && sourceHasSize(choices.fontSource);
}

// Use this rather than format.proportional, which can still be true from a time when the format or
// the font source allowed it.
bool takesProportional(const ExportChoices& choices)
{
    return choices.format.proportional && offersProportional(choices);
}

// For Window a kept fontPath is ignored, and for the other sources halfWidth plays no part. The
// result can be empty: jobRequest passes no full path, so the window's full-width font has an
// empty path there.
std::filesystem::path fontFile(const ExportChoices& choices, const WindowFonts& window)
{
    if (choices.fontSource != FontSource::Window)
        return choices.fontPath;
    return choices.selection.halfWidth ? window.half : window.full;
}

std::optional<std::u16string> nameProblem(std::string_view name, Target target, Format format)
{
    // Must come first, since name.front() below needs at least one character.
    if (name.empty())
        return u"数组名不能为空";
    if (isCIdentifier(name)) {
        if (isReservedFor(name, target, format)) {
            // Any C compiler's words are C's own: said so in Chinese, not in
            // the command line's English.
            const std::u16string compiler = target == Target::Generic
                ? std::u16string(u"C 语言")
                : text::fromUtf8(compilerName(target, format)).text + u" ";
            return u"数组名是 " + compiler + u"的保留字";
        }
        return std::nullopt;
    }
    // The tests from here on only find out why isCIdentifier refused the name. They compare plain
    // ASCII ranges, so a byte of a Chinese character in UTF-8 fails them whatever the locale.
    const char first = name.front();
    if (!(first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return u"数组名须以字母或下划线开头";
    for (const char c : name)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return u"数组名只能含字母、数字和下划线";
    // Reached when each character is allowed and the name was still refused, which leaves the
    // keywords.
    return u"数组名是 C 的关键字";
}

// The order matters beyond the dialog: runExport reports only the first problem.
std::vector<std::u16string> choiceProblems(const ExportChoices& choices)
{
    std::vector<std::u16string> problems;
    // The name is checked against the target that formatOptions settles on, so a kept target the
    // format does not take cannot rule a name out.
    if (formatInfo(choices.format.format).usesName)
        if (auto p = nameProblem(choices.format.name, formatOptions(choices).target, choices.format.format))
            problems.push_back(*p);
    if (choices.fontSource != FontSource::Window && choices.fontPath.empty())
        problems.push_back(u"请选择字体文件");
    // The limits come from the command line's own option table, so both front ends accept the same
    // sizes; low and high themselves pass.
    const options::Option& size = options::cliOption(options::OptionId::Size);
    if (sourceHasSize(choices.fontSource) && (choices.size < size.low || choices.size > size.high))
        problems.push_back(u"字号须在 " + text::fromUtf8(std::to_string(size.low)).text + u" 到 "
            + text::fromUtf8(std::to_string(size.high)).text + u" 之间");
    return problems;
}

// Works on a copy, so the kept target stays in the choices and returns when a format that takes it
// is chosen again.
FormatOptions formatOptions(const ExportChoices& choices)
{
    FormatOptions options = choices.format;
    const FormatInfo& info = formatInfo(options.format);
    if (!info.usesTarget())
        options.target = FormatOptions().target; // a kept target the format does not take
    else if (std::find(info.targets.begin(), info.targets.end(), options.target) == info.targets.end())
        options.target = info.targets.front();
    // The first target listed is the fallback, so the order of info.targets matters, and the list
    // must not be empty when usesTarget() is true.
    return options;
}

// Each element is one argument, without shell quoting. Options the format or font source does not
// take are left out, even if the choices still keep a value for them.
std::vector<std::string> cliArguments(const ExportChoices& c, const WindowFonts& window)
{
    const FormatOptions f = formatOptions(c);
    const FormatInfo& info = formatInfo(f.format);
    std::vector<std::string> args { "--format", std::string(info.name) };
    if (info.usesLayout)
        args.insert(args.end(),
            { "--scan", std::string(scanName(f.layout.scan)), "--bit-order",
                std::string(bitOrderName(f.layout.bitOrder)) });
    if (info.usesInvert && f.layout.invert)
        args.push_back("--invert");
    if (info.usesTarget())
        args.insert(args.end(), { "--target", std::string(targetName(f.target)) });
    if (info.usesName)
        args.insert(args.end(), { "--name", f.name });
    args.insert(args.end(), { "--font", text::toUtf8(fontFile(c, window).u16string()) });
    if (sourceHasSize(c.fontSource))
        args.insert(args.end(), { "--size", std::to_string(c.size) });
    // Face 0 is left unsaid. The call, unlike c.fontFace, also drops a face kept for another
    // source.
    if (fontFace(c) != 0)
        args.insert(args.end(), { "--face", std::to_string(fontFace(c)) });
    if (takesProportional(c))
        args.push_back("--proportional");
    if (c.selection.halfWidth)
        args.push_back("--half-width");
    if (info.mixedRuns && c.selection.withAscii && !c.selection.halfWidth)
        args.push_back("--with-ascii");
    if (info.usesLookup && f.codes != CodeKeys::Gbk)
        args.insert(args.end(), { "--codes", std::string(codeKeysName(f.codes)) });
    if (info.usesLookup && f.lookup)
        args.push_back("--lookup");
    // With both kept, only --sort is given.
    if (c.selection.sorted)
        args.push_back("--sort");
    else if (c.selection.unique)
        args.push_back("--unique");
    if (c.strict)
        args.push_back("--strict");
    return args;
}

// Unlike cliArguments, this stores the kept values unfiltered, so a choice the present format does
// not use survives being saved and loaded.
std::map<std::string, std::string> toSettings(const ExportChoices& c)
{
    using options::OptionId;
    std::map<std::string, std::string> v;
    // Enums and switches go through number, a true switch as 1; only the name and the font path
    // use text.
    const auto put = [&v](OptionId id, int number, std::string_view text = {}) {
        const options::Option& row = options::cliOption(id);
        v[std::string(row.settingsKey)] = options::settingText(row, number, text);
    };
    const Layout& layout = c.format.layout;
    put(OptionId::Format, static_cast<int>(c.format.format));
    put(OptionId::Scan, static_cast<int>(layout.scan));
    put(OptionId::BitOrder, static_cast<int>(layout.bitOrder));
    put(OptionId::Invert, layout.invert);
    put(OptionId::Proportional, c.format.proportional);
    put(OptionId::Target, static_cast<int>(c.format.target));
    put(OptionId::Name, 0, c.format.name);
    put(OptionId::Font, 0, text::toUtf8(c.fontPath.u16string()));
    put(OptionId::Face, c.fontFace);
    put(OptionId::Size, c.size);
    put(OptionId::HalfWidth, c.selection.halfWidth);
    put(OptionId::WithAscii, c.selection.withAscii);
    put(OptionId::Codes, static_cast<int>(c.format.codes));
    put(OptionId::Lookup, c.format.lookup);
    put(OptionId::Unique, c.selection.unique);
    put(OptionId::Sort, c.selection.sorted);
    put(OptionId::Strict, c.strict);
    // The source has no row in the option table, so its key is written by hand and must match the
    // one fromSettings reads.
    for (const SourceName& s : kSources)
        if (s.source == c.fontSource)
            v["fontSource"] = s.name;
    return v;
}

// The order of the reads matters where one value depends on another: scan before bit order, source
// and path before the fallback to Window, half-width before mixed ASCII.
ExportChoices fromSettings(const std::map<std::string, std::string>& values)
{
    using options::OptionId;
    const auto get = [&values](std::string_view key) -> const std::string* {
        const auto it = values.find(std::string(key));
        return it == values.end() ? nullptr : &it->second;
    };
    // Each key on its own: a missing or bad value takes that key's default.
    const auto read = [&get](OptionId id) {
        const options::Option& row = options::cliOption(id);
        return options::settingValue(row, get(row.settingsKey));
    };
    ExportChoices c;
    Layout& layout = c.format.layout;
    // The cast does no range check of its own and relies on settingValue to give a number that is
    // a valid Format; the other enum casts below do the same.
    if (const auto v = read(OptionId::Format))
        c.format.format = Format(v->number);
    if (const auto v = read(OptionId::Scan))
        layout.scan = Scan(v->number);
    // Follows the scan just read, so that a bit order which yields no value gets the default for
    // that scan. It has to stay before the BitOrder read, which would otherwise be overwritten.
    layout.bitOrder = defaultBitOrder(layout.scan);
    if (const auto v = read(OptionId::BitOrder))
        layout.bitOrder = BitOrder(v->number);
    if (const auto v = read(OptionId::Invert))
        layout.invert = v->number;
    if (const auto v = read(OptionId::Proportional))
        c.format.proportional = v->number;
    if (const auto v = read(OptionId::Target))
        c.format.target = Target(v->number);
    if (const auto v = read(OptionId::Name))
        c.format.name = v->text;
    if (const auto* s = get("fontSource"))
        for (const SourceName& n : kSources)
            if (n.name == *s)
                c.fontSource = n.source;
    // A path that is not valid UTF-8 is skipped whole and fontPath stays empty, which the next
    // check then handles.
    if (const auto v = read(OptionId::Font)) {
        const text::Utf16Result path = text::fromUtf8(v->text);
        if (path.errorOffset < 0)
            c.fontPath = std::filesystem::path(path.text);
    }
    // Without a path the other sources cannot run, and choiceProblems would complain at once. A
    // stored "file" with no usable path therefore becomes Window.
    if (c.fontSource != FontSource::Window && c.fontPath.empty())
        c.fontSource = FontSource::Window;
    if (const auto v = read(OptionId::Face))
        c.fontFace = v->number;
    if (const auto v = read(OptionId::Size))
        c.size = v->number;
    if (const auto v = read(OptionId::HalfWidth))
        c.selection.halfWidth = v->number;
    // A mixed table takes the ASCII characters beside the others, which
    // half-width glyphs alone exclude.
    if (const auto v = read(OptionId::WithAscii))
        c.selection.withAscii = v->number && !c.selection.halfWidth;
    if (const auto v = read(OptionId::Codes))
        c.format.codes = CodeKeys(v->number);
    if (const auto v = read(OptionId::Lookup))
        c.format.lookup = v->number;
    if (const auto v = read(OptionId::Unique))
        c.selection.unique = v->number;
    if (const auto v = read(OptionId::Sort))
        c.selection.sorted = v->number;
    if (const auto v = read(OptionId::Strict))
        c.strict = v->number;
    return c;
}

// Compares every stored setting, so a difference in a choice not in use, such as the size with an
// image font, also counts. A new field of ExportChoices is compared only once toSettings stores
// it.
bool sameChoices(const ExportChoices& a, const ExportChoices& b)
{
    return toSettings(a) == toSettings(b);
}

// Depends on the format options alone; the font and the selection play no part.
std::string_view saveSuffix(const ExportChoices& choices)
{
    return options::fileSuffix(choices.format);
}

} // namespace quorvel
