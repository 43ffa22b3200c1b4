// Whether a style expression fits what it is written for: a dialog's frame, its frame
// flags, or a control of a given class.
#pragma once

#include <string>

#include "script_model.h"

namespace rc {

// Each returns "" when the flags fit, else what is wrong.
std::string CheckFrameStyle(const Flags &style);
std::string CheckFrameFlags(const Flags &flags);
std::string CheckControlStyle(const Control &control);

}  // namespace rc
