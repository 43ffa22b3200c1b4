/*
 * Gathers the display's figures and settles on one whole-number scale. ReadScaleInputs collects
 * them without judging, and ChooseScale, which makes no X calls, tries them in order: the setting,
 * the resource's resolution, the physical one, then plain 96.
 */
#include "driver/x11/x11_scale.h"

#include <X11/Xresource.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os2drv::x11 {

namespace {

constexpr int kMinProgramWidth = 640, kMinProgramHeight = 480;

int ParseSetting(const char *text) {
  if (!text) return 0;
  char *end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // strtol alone would take "2x" as 2; the end check refuses it, and 0 means unusable.
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxScale) return 0;
  return static_cast<int>(value);
}

// A resolution outside this range is a server that does not know its screen.
bool Plausible(double dpi) { return dpi >= 48 && dpi <= 960; }

double ResourceDpi(Display *display) {
  const char *resources = XResourceManagerString(display);
  if (!resources) return 0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return 0;
  double dpi = 0;
  char *type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    // value.addr points into the database, so it is parsed before the database is destroyed.
    dpi = std::strtod(value.addr, nullptr);
  }
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace

int ChooseScale(const ScaleInputs &inputs, bool *invalidSetting) {
  int explicitScale = ParseSetting(inputs.setting);
  if (invalidSetting) *invalidSetting = inputs.setting && explicitScale == 0;
  if (explicitScale) return explicitScale;

  double dpi = 96;
  if (Plausible(inputs.resourceDpi)) {
    dpi = inputs.resourceDpi;
  } else if (Plausible(inputs.physicalDpi)) {
    dpi = inputs.physicalDpi;
  }
  // 144 DPI gives 1.5 + 0.5 = 2, while 143 gives 1.99, cut to 1.
  int scale = static_cast<int>(dpi / 96 + 0.5);
  if (scale > kMaxScale) scale = kMaxScale;
  // At 288 DPI on 1920 x 1080, scale 3 would leave 640 x 360, so 2 is taken, leaving 960 x 540.
  while (scale > 1 &&
         (inputs.screenWidth / scale < kMinProgramWidth || inputs.screenHeight / scale < kMinProgramHeight)) {
    --scale;
  }
  return scale < 1 ? 1 : scale;
}

ScaleInputs ReadScaleInputs(Display *display, int screen) {
  ScaleInputs inputs;
  inputs.setting = std::getenv("ZARVIX_SCALE");
  if (inputs.setting && *inputs.setting == '\0') inputs.setting = nullptr;
  inputs.resourceDpi = ResourceDpi(display);
  inputs.screenWidth = DisplayWidth(display, screen);
  inputs.screenHeight = DisplayHeight(display, screen);
  int millimetres = DisplayWidthMM(display, screen);
  if (millimetres > 0) inputs.physicalDpi = inputs.screenWidth * 25.4 / millimetres;
  return inputs;
}

}  // namespace os2drv::x11
