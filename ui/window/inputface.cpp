// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/inputface.h"
#include "ui/qtext.h"

#include "app/window/formlayout.h"

#if __has_include(<qpa/qplatformfontdatabase.h>)
#include <qpa/qplatformfontdatabase.h>
#define QUORVEL_FACE_ALIASES 1
#endif

namespace quorvel {
QFont inputFont(const QStringList& installed)
{
    const QString song = qs(form::kSongFace);
    QFont font;
    font.setStyleHint(QFont::Serif);
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    const auto standIn
        = form::songStandIn([&](std::u16string_view face) { return installed.contains(qs(face)); });
#ifdef QUORVEL_FACE_ALIASES
    if (standIn) {
        // Known under both names from here on; the font database is never
        // rebuilt while the window runs (it adds no fonts of its own).
        QPlatformFontDatabase::registerAliasToFontFamily(qs(*standIn), song);
        font.setFamilies({ song });
        return font;
    }
#endif
    // Without the alias the stand-ins follow in the request itself.
    QStringList families { song };
    for (const std::u16string_view face : form::kSongStandIns)
        families << qs(face);
    font.setFamilies(families);
    return font;
}

} // namespace quorvel
