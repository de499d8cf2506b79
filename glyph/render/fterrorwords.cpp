// SPDX-License-Identifier: GPL-3.0-or-later
#include "fterrorwords.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quorvel::render {
namespace {

struct ErrorWords {
    int code;
    const char* words;
};

// FreeType's error list, expanded here into a table: its header is made to
// be included again with these macros defined.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) { v, s },
#define FT_ERROR_START_LIST constexpr ErrorWords kErrors[] = {
#define FT_ERROR_END_LIST                                                                                    \
    {                                                                                                        \
        -1, nullptr                                                                                          \
    }                                                                                                        \
    }                                                                                                        \
    ;
#include FT_ERRORS_H

} // namespace

std::string freeTypeErrorWords(int error)
{
    for (const ErrorWords& e : kErrors)
        if (e.code == error && e.words)
            return std::string(e.words) + " (FreeType error " + std::to_string(error) + ")";
    return "FreeType error " + std::to_string(error);
}

} // namespace quorvel::render
