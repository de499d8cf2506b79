// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemfonts.h"

#ifdef QUORVEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <tuple>

namespace quorvel::platform {

std::vector<SystemFont> systemFonts()
{
    std::vector<SystemFont> fonts;
#ifdef QUORVEL_FONTCONFIG
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return fonts;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            FcChar8* style = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch
                || FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            fonts.push_back(
                { reinterpret_cast<const char*>(family), style ? reinterpret_cast<const char*>(style) : "",
                    std::filesystem::path(reinterpret_cast<const char*>(file)), index });
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
#endif
    std::sort(fonts.begin(), fonts.end(), [](const SystemFont& a, const SystemFont& b) {
        return std::tie(a.family, a.style, a.file, a.face) < std::tie(b.family, b.style, b.file, b.face);
    });
    return fonts;
}

} // namespace quorvel::platform
