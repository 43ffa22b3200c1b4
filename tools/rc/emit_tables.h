// Writes a Script as C++ tables: a translation unit that defines os2resProgramResources
// with constant records only, so nothing runs before main.
#pragma once

#include <string>

#include "script_model.h"

namespace rc {

// scriptName names the source in the generated file's heading.
std::string EmitTables(const Script &script, const std::string &scriptName);

}  // namespace rc
