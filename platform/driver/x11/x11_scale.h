// The integer scale factor: how many screen pels, both ways, show one program pel.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

namespace os2drv::x11 {

constexpr int kMaxScale = 8;

struct ScaleInputs {
  const char *setting = nullptr;          // $ZARVIX_SCALE, nullptr when unset
  double resourceDpi = 0;                 // the Xft.dpi resource, 0 when absent
  double physicalDpi = 0;                 // from the screen's size in millimetres, 0 when unknown
  int screenWidth = 0, screenHeight = 0;  // screen pels
};

// An explicit setting of 1 to kMaxScale wins. Otherwise the resolution, rounded to the nearest
// multiple of 96 DPI, chooses, but never so large that the program's screen would be smaller
// than 640 x 480. invalidSetting (may be null) is set when the setting was there but unusable.
int ChooseScale(const ScaleInputs &inputs, bool *invalidSetting);

// The display's figures for ChooseScale.
ScaleInputs ReadScaleInputs(Display *display, int screen);

}  // namespace os2drv::x11
