// Reads an XPM text picture into palette indices of the standard 16-colour palette.
#pragma once

#include <string>
#include <string_view>

#include "script_model.h"

namespace rc {

// Fills picture's size, indices and (when transparency is allowed) its mask from the
// XPM text; the diagnostic names fileName and the line of the XPM that is wrong.
bool ParseXpm(std::string_view text, const std::string &fileName, bool allowTransparent, Picture *picture,
              Diagnostic *error);

}  // namespace rc
