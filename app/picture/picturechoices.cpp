// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picturechoices.h"

#include "app/options/optiontable.h"
#include "glyph/layout/layout.h"
#include "glyph/text/number.h"
#include "glyph/text/textunits.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr Format kPictureFormats[]
    = { Format::C, Format::Header, Format::Binary, Format::Assembler, Format::Text, Format::Xbm };

std::u16string u16(const std::string& s)
{
    return text::fromUtf8(s).text;
}

std::u16string sizeText(GlyphSize s)
{
    return u16(std::to_string(s.width)) + u"×" + u16(std::to_string(s.height));
}

// "请设定宽和高", in the option table's words.
std::u16string askForWidthAndHeight()
{
    return u"请设定" + std::u16string(options::cliOption(options::OptionId::Width).label) + u"和"
        + std::u16string(options::cliOption(options::OptionId::Height).label);
}

// What is wrong with a picture that cannot be used, in the dialog's words.
std::u16string problemText(const job::PictureReport& r)
{
    using picture::Problem;
    switch (r.problem) {
    case Problem::NotAPicture:
        return u"不是 PNG、BMP、GIF、JPEG、PBM、PGM 或 PPM 图片";
    case Problem::Damaged:
        return u"这个 " + u16(std::string(picture::fileKindName(r.kind))) + u" 图片已损坏或不完整";
    case Problem::TooManyDots:
        return u"它有 " + sizeText(r.problemSize) + u" 点, 太大, 无法读取";
    case Problem::TooLarge:
        return u"取模结果会有 " + sizeText(r.problemSize) + u" 点, 超过上限 "
            + sizeText({ kMaxBitmapSide, kMaxBitmapSide }) + u" 点; " + askForWidthAndHeight();
    case Problem::None:
        break;
    }
    return u"没有图片";
}

} // namespace

FormatOptions PictureChoices::pictureFormat()
{
    FormatOptions f;
    f.format = Format::C;
    f.name = "image";
    return f;
}

std::span<const Format> pictureFormats()
{
    return kPictureFormats;
}

FormatOptions pictureFormatOptions(const PictureChoices& choices)
{
    FormatOptions f = choices.format;
    const FormatInfo& info = formatInfo(f.format);
    if (!info.usesTarget())
        f.target = Target::Generic;
    else if (std::find(info.targets.begin(), info.targets.end(), f.target) == info.targets.end())
        f.target = info.targets.front();
    if (!info.usesLayout) {
        f.layout.scan = Scan::Rows;
        f.layout.bitOrder = BitOrder::Msb;
    }
    if (!info.usesInvert)
        f.layout.invert = false;
    if (!info.usesName)
        f.name = PictureChoices::pictureFormat().name;
    return f;
}

job::PictureRequest pictureRequest(const PictureChoices& choices, bool keepFrames)
{
    job::PictureRequest r;
    r.files = { choices.file };
    r.picture = choices.picture;
    r.format = pictureFormatOptions(choices);
    r.keepFrames = keepFrames;
    return r;
}

std::vector<std::string> pictureArguments(const PictureChoices& choices)
{
    const FormatOptions f = pictureFormatOptions(choices);
    const FormatInfo& info = formatInfo(f.format);
    const picture::PictureOptions& p = choices.picture;
    std::vector<std::string> a = { "--image", choices.file, "--format", std::string(info.name) };
    if (picture::usesThreshold(p.dither) && !(p.threshold == picture::Threshold {}))
        a.insert(
            a.end(), { "--threshold", p.threshold.automatic ? "auto" : std::to_string(p.threshold.value) });
    if (p.dither != picture::Dither::None)
        a.insert(a.end(), { "--dither", std::string(picture::ditherName(p.dither)) });
    if (p.width)
        a.insert(a.end(), { "--width", std::to_string(*p.width) });
    if (p.height)
        a.insert(a.end(), { "--height", std::to_string(*p.height) });
    if (p.rotation != picture::Rotation::None)
        a.insert(a.end(), { "--rotate", std::string(picture::rotationName(p.rotation)) });
    if (p.flip != picture::Flip::None)
        a.insert(a.end(), { "--flip", std::string(picture::flipName(p.flip)) });
    if (info.usesLayout)
        a.insert(a.end(),
            { "--scan", std::string(scanName(f.layout.scan)), "--bit-order",
                std::string(bitOrderName(f.layout.bitOrder)) });
    if (info.usesInvert && f.layout.invert)
        a.push_back("--invert");
    if (info.usesTarget())
        a.insert(a.end(), { "--target", std::string(targetName(f.target)) });
    if (info.usesName)
        a.insert(a.end(), { "--name", f.name });
    return a;
}

std::string pictureFileName(const PictureChoices& choices)
{
    const FormatOptions f = pictureFormatOptions(choices);
    return (formatInfo(f.format).usesName ? f.name : std::string("image"))
        + std::string(options::fileSuffix(f));
}

std::map<std::string, std::string> pictureSettings(const PictureChoices& c)
{
    const picture::PictureOptions& p = c.picture;
    const FormatOptions& f = c.format;
    return {
        { "threshold", std::to_string(p.threshold.value) },
        { "thresholdAuto", p.threshold.automatic ? "true" : "false" },
        { "dither", std::string(picture::ditherName(p.dither)) },
        { "width", p.width ? std::to_string(*p.width) : "" },
        { "height", p.height ? std::to_string(*p.height) : "" },
        { "rotate", std::string(picture::rotationName(p.rotation)) },
        { "flip", std::string(picture::flipName(p.flip)) },
        { "format", std::string(formatInfo(f.format).name) },
        { "scan", std::string(scanName(f.layout.scan)) },
        { "bitOrder", std::string(bitOrderName(f.layout.bitOrder)) },
        { "invert", f.layout.invert ? "true" : "false" },
        { "target", std::string(targetName(f.target)) },
        { "name", f.name },
    };
}

PictureChoices pictureChoicesFrom(const std::map<std::string, std::string>& settings)
{
    PictureChoices c;
    const auto value = [&](const char* key) {
        const auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    };
    picture::PictureOptions& p = c.picture;
    p.threshold.automatic = value("thresholdAuto") == "true";
    if (const auto t = text::wholeNumber(value("threshold"), 0, picture::kMaxThreshold))
        p.threshold.value = *t;
    p.dither = picture::ditherNamed(value("dither")).value_or(p.dither);
    p.width = text::wholeNumber(value("width"), 1, kMaxBitmapSide);
    p.height = text::wholeNumber(value("height"), 1, kMaxBitmapSide);
    p.rotation = picture::rotationNamed(value("rotate")).value_or(p.rotation);
    p.flip = picture::flipNamed(value("flip")).value_or(p.flip);
    FormatOptions& f = c.format;
    if (const auto format = formatNamed(value("format")); format && takesPictures(*format))
        f.format = *format;
    f.layout.scan = scanNamed(value("scan")).value_or(f.layout.scan);
    f.layout.bitOrder = bitOrderNamed(value("bitOrder")).value_or(defaultBitOrder(f.layout.scan));
    f.layout.invert = value("invert") == "true";
    f.target = targetNamed(value("target")).value_or(f.target);
    if (isCIdentifier(value("name")))
        f.name = value("name");
    return c;
}

std::u16string pictureStatus(
    const job::PictureReport& report, const PictureChoices& choices, const std::string& readError)
{
    switch (report.outcome) {
    case job::PictureOutcome::Written:
        break;
    case job::PictureOutcome::ReadFailed:
        return u"无法读取图片 " + u16(choices.file) + u": " + u16(readError);
    case job::PictureOutcome::BadPicture:
        return u"无法使用图片 " + u16(choices.file) + u": " + problemText(report);
    case job::PictureOutcome::SizesDiffer:
        return u"无法使用图片 " + u16(choices.file) + u": 各帧的大小不同, " + askForWidthAndHeight();
    case job::PictureOutcome::WriteFailed:
        return u"无法生成: " + u16(report.failure);
    }
    std::u16string s = u16(std::to_string(report.size.width)) + u"×" + u16(std::to_string(report.size.height))
        + u" 点, " + u16(text::grouped(report.tableBytes)) + u" 字节";
    if (!report.thresholds.empty()) {
        s += u", 阈值 " + u16(std::to_string(report.thresholds.front()));
        if (choices.picture.threshold.automatic)
            s += u" (自动)";
    }
    return s;
}

} // namespace quorvel
