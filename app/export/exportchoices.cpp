// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export/exportchoices.h"

#include "app/options/optiontable.h"

#include "glyph/font/glyphsize.h"
#include "glyph/text/number.h"
#include "glyph/text/textunits.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

struct SourceName {
    FontSource source;
    std::string_view name;
};
constexpr std::array kSources { SourceName { FontSource::Window, "window" },
    SourceName { FontSource::Image, "image" }, SourceName { FontSource::File, "file" },
    SourceName { FontSource::System, "system" } };

std::optional<bool> flag(const std::string& s)
{
    if (s == "true")
        return true;
    if (s == "false")
        return false;
    return std::nullopt;
}

} // namespace

bool sourceHasSize(FontSource source)
{
    return source == FontSource::File || source == FontSource::System;
}

std::filesystem::path fontFile(const ExportChoices& choices, const WindowFonts& window)
{
    if (choices.fontSource != FontSource::Window)
        return choices.fontPath;
    return choices.selection.halfWidth ? window.half : window.full;
}

std::optional<std::u16string> nameProblem(std::string_view name, Target target)
{
    if (name.empty())
        return u"数组名不能为空";
    if (isCIdentifier(name)) {
        if (isReservedFor(name, target))
            return u"数组名是 " + text::fromUtf8(compilerName(target)).text + u" 的保留字";
        return std::nullopt;
    }
    const char first = name.front();
    if (!(first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return u"数组名须以字母或下划线开头";
    for (const char c : name)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return u"数组名只能含字母、数字和下划线";
    return u"数组名是 C 的关键字";
}

std::vector<std::u16string> choiceProblems(const ExportChoices& choices)
{
    std::vector<std::u16string> problems;
    if (formatInfo(choices.format.format).usesName)
        if (auto p = nameProblem(choices.format.name, formatOptions(choices).target))
            problems.push_back(*p);
    if (choices.fontSource != FontSource::Window && choices.fontPath.empty())
        problems.push_back(u"请选择字体文件");
    if (sourceHasSize(choices.fontSource)
        && (choices.size < kMinGlyphHeight || choices.size > kMaxGlyphHeight))
        problems.push_back(u"字号须在 8 到 64 之间");
    return problems;
}

FormatOptions formatOptions(const ExportChoices& choices)
{
    FormatOptions options = choices.format;
    const FormatInfo& info = formatInfo(options.format);
    if (info.usesTarget()
        && std::find(info.targets.begin(), info.targets.end(), options.target) == info.targets.end())
        options.target = info.targets.front();
    return options;
}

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
    if (c.fontSource != FontSource::Window && c.fontFace != 0)
        args.insert(args.end(), { "--face", std::to_string(c.fontFace) });
    if (c.selection.halfWidth)
        args.push_back("--half-width");
    if (c.selection.sorted)
        args.push_back("--sort");
    else if (c.selection.unique)
        args.push_back("--unique");
    if (c.strict)
        args.push_back("--strict");
    return args;
}

std::map<std::string, std::string> toSettings(const ExportChoices& c)
{
    std::map<std::string, std::string> v;
    v["format"] = formatInfo(c.format.format).name;
    v["scan"] = scanName(c.format.layout.scan);
    v["bitOrder"] = bitOrderName(c.format.layout.bitOrder);
    v["invert"] = c.format.layout.invert ? "true" : "false";
    v["target"] = targetName(c.format.target);
    v["name"] = c.format.name;
    for (const SourceName& s : kSources)
        if (s.source == c.fontSource)
            v["fontSource"] = s.name;
    v["fontPath"] = text::toUtf8(c.fontPath.u16string());
    v["fontFace"] = std::to_string(c.fontFace);
    v["size"] = std::to_string(c.size);
    v["halfWidth"] = c.selection.halfWidth ? "true" : "false";
    v["unique"] = c.selection.unique ? "true" : "false";
    v["sorted"] = c.selection.sorted ? "true" : "false";
    v["strict"] = c.strict ? "true" : "false";
    return v;
}

ExportChoices fromSettings(const std::map<std::string, std::string>& values)
{
    ExportChoices c;
    const auto get = [&values](const char* key) -> const std::string* {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    if (const auto* s = get("format"))
        if (const auto f = formatNamed(*s))
            c.format.format = *f;
    if (const auto* s = get("scan"))
        if (const auto v = scanNamed(*s))
            c.format.layout.scan = *v;
    c.format.layout.bitOrder = defaultBitOrder(c.format.layout.scan);
    if (const auto* s = get("bitOrder"))
        if (const auto v = bitOrderNamed(*s))
            c.format.layout.bitOrder = *v;
    if (const auto* s = get("invert"))
        c.format.layout.invert = flag(*s).value_or(false);
    if (const auto* s = get("target"))
        if (const auto v = targetNamed(*s))
            c.format.target = *v;
    if (const auto* s = get("name"); s && isCIdentifier(*s))
        c.format.name = *s;
    if (const auto* s = get("fontSource"))
        for (const SourceName& n : kSources)
            if (n.name == *s)
                c.fontSource = n.source;
    if (const auto* s = get("fontPath")) {
        const text::Utf16Result path = text::fromUtf8(*s);
        if (path.errorOffset < 0)
            c.fontPath = std::filesystem::path(path.text);
    }
    if (c.fontSource != FontSource::Window && c.fontPath.empty())
        c.fontSource = FontSource::Window;
    if (const auto* s = get("fontFace"))
        if (const auto n = text::wholeNumber(*s, options::kMinFace, options::kMaxFace))
            c.fontFace = *n;
    if (const auto* s = get("size"))
        if (const auto n = text::wholeNumber(*s, kMinGlyphHeight, kMaxGlyphHeight))
            c.size = *n;
    if (const auto* s = get("halfWidth"))
        c.selection.halfWidth = flag(*s).value_or(false);
    if (const auto* s = get("unique"))
        c.selection.unique = flag(*s).value_or(false);
    if (const auto* s = get("sorted"))
        c.selection.sorted = flag(*s).value_or(false);
    if (const auto* s = get("strict"))
        c.strict = flag(*s).value_or(false);
    return c;
}

bool sameChoices(const ExportChoices& a, const ExportChoices& b)
{
    return toSettings(a) == toSettings(b);
}

std::string_view saveSuffix(const ExportChoices& choices)
{
    if (choices.format.format == Format::Assembler)
        return choices.format.target == Target::Sdcc ? ".asm" : ".a51";
    return formatInfo(choices.format.format).suffix;
}

} // namespace quorvel
