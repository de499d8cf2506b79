// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemfonts.h"

#ifdef QUORVEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#elif defined(_WIN32)
#include "fontregistry.h"

#include <windows.h>

#include <string>
#endif

namespace quorvel::platform {

#if !defined(QUORVEL_FONTCONFIG) && defined(_WIN32)
namespace {

std::string utf8(const wchar_t* text, int length)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// Windows lists its installed fonts in the registry: for every user under
// HKEY_LOCAL_MACHINE, with files in the Fonts folder, and a user's own under
// HKEY_CURRENT_USER, with whole paths.
void addRegistryFonts(HKEY root, const std::filesystem::path& fontsFolder, std::vector<SystemFont>& fonts)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return;
    std::wstring name(16384, L'\0');
    std::wstring data(32768, L'\0');
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG r = ::RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type,
            reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        std::wstring file(data.data(), dataBytes / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0')
            file.pop_back();
        std::filesystem::path path(file);
        if (path.is_relative())
            path = fontsFolder / path;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        for (SystemFont& f : fontsOfRegistryEntry(utf8(name.data(), static_cast<int>(nameLength)), path))
            fonts.push_back(std::move(f));
    }
    ::RegCloseKey(key);
}

} // namespace
#endif

std::vector<SystemFont> systemFonts()
{
    std::vector<SystemFont> fonts;
#ifdef QUORVEL_FONTCONFIG
    // The configuration in use, which the toolkit has loaded already (or
    // which is loaded now and kept): loading one of our own would read the
    // configuration files and the caches of every font again.
    FcConfig* config = FcConfigReference(nullptr);
    if (!config)
        return fonts;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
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
            FcCharSet* charset = nullptr;
            std::optional<bool> chinese;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                chinese = FcCharSetHasChar(charset, 0x6C49) != 0;
            fonts.push_back(
                { reinterpret_cast<const char*>(family), style ? reinterpret_cast<const char*>(style) : "",
                    std::filesystem::path(reinterpret_cast<const char*>(file)), index, chinese });
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
#elif defined(_WIN32)
    std::wstring windows(MAX_PATH, L'\0');
    const UINT n = ::GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
    if (n > 0 && n < windows.size()) {
        windows.resize(n);
        const std::filesystem::path fontsFolder = std::filesystem::path(windows) / L"Fonts";
        addRegistryFonts(HKEY_LOCAL_MACHINE, fontsFolder, fonts);
        addRegistryFonts(HKEY_CURRENT_USER, fontsFolder, fonts);
    }
#endif
    return oneFacePerFamily(std::move(fonts));
}

} // namespace quorvel::platform
