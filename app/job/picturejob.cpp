// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/job/picturejob.h"
#include "app/job/decodedpictures.h"

#include "glyph/layout/layout.h"
#include "glyph/picture/picturefile.h"
#include "glyph/write/outputsink.h"

#include <memory>
#include <span>

namespace quorvel::job {
namespace {

// The frames' names in the output's first line: three, then how many more.
std::string described(const std::vector<std::string>& files, const picture::PictureOptions& options)
{
    std::string names;
    constexpr std::size_t kNamed = 3;
    for (std::size_t i = 0; i < files.size() && i < kNamed; ++i)
        names += (i ? ", " : "") + shownName(files[i]);
    if (files.size() > kNamed)
        names += " and " + std::to_string(files.size() - kNamed) + " more";
    std::string how;
    if (picture::usesThreshold(options.dither))
        how = options.threshold.automatic ? "threshold auto"
                                          : "threshold " + std::to_string(options.threshold.value);
    if (options.dither != picture::Dither::None)
        how += (how.empty() ? "" : ", ") + std::string(picture::ditherName(options.dither));
    return names + " (" + how + ")";
}

std::string sizeText(GlyphSize s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::shared_ptr<const picture::FileRead> decodedPicture(
    const std::string& file, std::string bytes, DecodedPictures* decoded)
{
    if (decoded)
        return decoded->decode(file, std::move(bytes));
    return std::make_shared<const picture::FileRead>(
        picture::readPicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

} // namespace

std::string shownName(const std::string& file)
{
    const std::size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

PictureReport runPictures(
    const PictureRequest& request, const FileReader& readFile, OutputSink& sink, DecodedPictures* decoded)
{
    PictureReport r;
    const auto fail = [&r](PictureOutcome outcome, std::string failure) {
        r.outcome = outcome;
        r.failure = std::move(failure);
        return r;
    };
    std::vector<picture::Frame> frames;
    for (const std::string& file : request.files) {
        std::string bytes;
        if (!readFile(file, bytes))
            return fail(PictureOutcome::ReadFailed, {});
        const std::shared_ptr<const picture::FileRead> decodedFile
            = decodedPicture(file, std::move(bytes), decoded);
        const picture::FileRead& read = *decodedFile;
        if (!read.ok()) {
            r.problem = read.problem;
            r.kind = read.kind;
            r.problemSize = { read.width, read.height };
            return fail(PictureOutcome::BadPicture, file + ": " + read.error);
        }
        picture::FrameMade made = picture::makeFrame(read.picture, request.picture);
        if (!made.ok()) {
            r.problem = picture::Problem::TooLarge;
            r.kind = read.kind;
            r.problemSize = made.tooLarge;
            return fail(PictureOutcome::BadPicture, file + ": " + made.error);
        }
        if (!frames.empty() && !(made.frame.size == frames.front().size))
            return fail(PictureOutcome::SizesDiffer,
                file + " is " + sizeText(made.frame.size) + " dots and " + request.files.front() + " "
                    + sizeText(frames.front().size)
                    + ": frames of one table need one size (give --width and --height)");
        if (made.threshold >= 0)
            r.thresholds.push_back(made.threshold);
        made.frame.name = shownName(file);
        frames.push_back(std::move(made.frame));
    }
    if (frames.empty())
        return fail(PictureOutcome::BadPicture, "no picture given");
    r.size = frames.front().size;
    r.count = frames.size();
    r.tableBytes = r.count * encodedBytes(r.size, request.format.layout.scan);
    if (request.keepFrames)
        for (const picture::Frame& f : frames)
            r.frames.push_back(f.dots);

    const picture::PictureRun run(std::move(frames), described(request.files, request.picture));
    if (!writeFormat(run, request.format, sink))
        return fail(PictureOutcome::WriteFailed, sink.error());
    return r;
}

} // namespace quorvel::job
