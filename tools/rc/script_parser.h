// Reads a resource script and the pictures it names into a Script, checking every line:
// the statements' fields, the style names against each class, the ids, the pictures.
//
//   BITMAP 500 "pictures/lamp.xpm"
//   POINTER 100 "pictures/icon.xpm"
//   DLGTEMPLATE 100
//   BEGIN
//     DIALOG "Copy", 100, 30, 30, 120, 80, FS_DLGBORDER | WS_SAVEBITS [, FCF_TITLEBAR]
//     [PRESPARAMS PP_FONTNAMESIZE, "8.Helv"]
//     BEGIN
//       CONTROL "Read", 1020, 20, 2, 30, 10, WC_BUTTON, BS_PUSHBUTTON | WS_VISIBLE
//         PRESPARAMS PP_FONTNAMESIZE, "8.Helv"
//     END
//   END
//
//   MENU 200
//   BEGIN
//     MENUITEM "~Read", 201, MIS_TEXT [, MIA_CHECKED | MIA_DISABLED]
//     MENUITEM SEPARATOR
//     SUBMENU "Drive ~A:", 210, MIS_TEXT | MIS_SUBMENU
//     BEGIN
//       MENUITEM "~Empty", 211, MIS_TEXT
//     END
//   END
//
// An id of -1 is a control or item without an id (0xFFFF).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "script_model.h"

namespace rc {

// The whole of a source file: a regular file of at most kMaxSourceBytes. Anything else (a
// device that never ends, a FIFO that may never be written, a folder) is refused without
// waiting, with why it was refused.
constexpr std::size_t kMaxSourceBytes = 4 << 20;
bool ReadFile(const std::filesystem::path &path, std::string *text, std::string *why);

// The script in text, named fileName in diagnostics; its pictures are read from folder.
bool ParseScript(std::string_view text, const std::string &fileName, const std::filesystem::path &folder,
                 Script *script, Diagnostic *error);

// The same for the script file at path, its pictures relative to its folder.
bool ReadScript(const std::filesystem::path &path, Script *script, Diagnostic *error);

}  // namespace rc
