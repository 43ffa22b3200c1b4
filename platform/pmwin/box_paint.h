// Drawing the message box.
#pragma once

#include <string>

#include "pmwin/message_box.h"
#include "pmwin/window_record.h"

namespace os2win {

// The width of a run of text in the box's font.
LONG BoxTextWidth(const std::string &text);

// Paints the whole box into its picture and shows it; pressed is the button held down
// (-1 for none).
void PaintBox(Window *w, const BoxLayout &layout, const std::string &caption, int pressed);

}  // namespace os2win
