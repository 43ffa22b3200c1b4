// A pointer of the script as a PNG with an alpha channel: the program's icon for a
// desktop's menus, made from the same picture as the icon the program shows.
#pragma once

#include <filesystem>
#include <string>

#include "script_model.h"

namespace rc {

// Writes the picture, its transparent pels with alpha 0; false and what went wrong.
bool WritePointerPng(const Picture &pointer, const std::filesystem::path &path, std::string *error);

}  // namespace rc
