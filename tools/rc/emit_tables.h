// Writes a Script as C++ tables: a translation unit that defines one ModuleResources
// record (os2resProgramResources unless told otherwise) with constant records only, so nothing runs before
// main.
#pragma once

#include <string>

#include "script_model.h"

namespace rc {

// scriptName names the source in the generated file's heading; symbol is the table's
// name (the program's, or the stand-in's own for its standard dialogs).
std::string EmitTables(const Script &script, const std::string &scriptName,
                       const std::string &symbol = "os2resProgramResources");

}  // namespace rc
