// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

class QCoreApplication;

namespace quorvel {

// Qt's own catalogue of Chinese words: its file dialogs, message-box
// buttons and the about box. The build copies it beside the programs and
// it is installed with the font files.
inline constexpr const char* kQtTranslationFileName = "qtbase_zh_CN.qm";

// Installs Qt's Chinese words in the application: the catalogue where the
// programs go (beside them, then the installed data folder), else the one
// of the Qt the program runs on. False, and Qt's English kept, when none
// can be read.
bool installQtTranslation(QCoreApplication& app, const std::filesystem::path& programDirectory);

} // namespace quorvel
