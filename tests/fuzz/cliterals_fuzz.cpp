// SPDX-License-Identifier: GPL-3.0-or-later
// The C-literal extractor (--strings-only) over any source: as UTF-8 up to
// its first malformed byte, and as raw bytes one unit each, so that units
// past ASCII and lone surrogates reach it too. What it keeps can never be
// longer than the source, and an error always names a line of it.
#include "fuzzinput.h"

#include "glyph/text/cliterals.h"
#include "glyph/text/textunits.h"

#include <algorithm>
#include <cstdlib>

using namespace quorvel;

namespace {

void check(std::u16string_view source)
{
    const text::Literals r = text::stringLiterals(source);
    // Every literal needs its two quotes at least, and gives one line break.
    if (r.text.size() > source.size())
        std::abort();
    const long long lines = 1 + std::count(source.begin(), source.end(), u'\n');
    if (r.error.empty() != (r.errorLine == 0))
        std::abort();
    if (r.errorLine < 0 || r.errorLine > lines)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    check(text::fromUtf8(bytes).text);
    std::u16string units;
    units.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    check(units);
    return 0;
}
