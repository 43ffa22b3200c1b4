// fuzz-sources: platform/**.cpp
// fuzz-packages: x11 xext freetype2 fontconfig libpng
// Window calls with places and rectangles anywhere in a LONG's range, on the headless
// driver: creating, moving, sizing, invalidating, mapping points, drawing through a kept or
// a paint PS, and destroying, in any order. Nothing may overflow, read or write out of
// bounds, or allocate without bound; the sanitizers stop the run on any of it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "os2.h"
#include "resources/resources.h"

// The stand-in's own dialogs are compiled by tools/rc, which this build has not: the calls
// here load none, so the stand-in's module is empty.
extern "C" const os2res::ModuleResources os2resStandInResources = {};

namespace {

HAB hab = NULLHANDLE;

// Values where arithmetic goes wrong: the ends of a LONG and of 16 bits, and small ones.
constexpr LONG kPlaces[] = {INT_MIN, INT_MIN + 1, -70000, -32769, -32768,  -1,          0,      1,
                            7,       150,         32767,  32768,  1 << 20, INT_MAX - 1, INT_MAX};
// Sizes: the same ends, and none between a small window and the 16-bit limit, so that
// every picture the calls accept stays small.
constexpr LONG kSizes[] = {INT_MIN, -32768, -1, 0, 1, 13, 120, 32767, 32768, 70000, INT_MAX};

class Input {
 public:
  Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  LONG Place() {
    std::uint8_t b = Byte();
    if (b < 0xF0) return kPlaces[b % std::size(kPlaces)];
    return static_cast<LONG>(Byte() | Byte() << 8 | Byte() << 16 | static_cast<std::uint32_t>(Byte()) << 24);
  }
  LONG Size() { return kSizes[Byte() % std::size(kSizes)]; }
  RECTL Rect() { return {Place(), Place(), Place(), Place()}; }

 private:
  const std::uint8_t *data_;
  std::size_t size_, at_ = 0;
};

MRESULT EXPENTRY PaintingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinFillRect(hps, &update, CLR_BLUE);
  WinDrawText(hps, -1, "Fuzzed ~words to break", &update, CLR_BLACK, CLR_WHITE,
              DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_MNEMONIC);
  WinEndPaint(hps);
  return 0;
}

void Pump() {
  QMSG qmsg;
  for (int i = 0; i < 200 && WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE); ++i)
    WinDispatchMsg(hab, &qmsg);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("ZARVIX_DRIVER", "headless", 1);
  hab = WinInitialize(0);
  if (hab == NULLHANDLE || WinCreateMsgQueue(hab, 0) == NULLHANDLE) std::abort();
  WinRegisterClass(hab, "FuzzPaint", PaintingProc, CS_SIZEREDRAW, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  std::vector<HWND> windows;
  std::vector<HPS> kept;
  auto pick = [&]() -> HWND { return windows.empty() ? HWND_DESKTOP : windows[in.Byte() % windows.size()]; };
  for (int step = 0; step < 64 && in.More(); ++step) {
    switch (in.Byte() % 9) {
      case 0: {
        if (windows.size() >= 12) break;
        HWND parent = in.Byte() & 1 ? HWND_DESKTOP : pick();
        LONG x = in.Place(), y = in.Place(), cx = in.Size(), cy = in.Size();
        HWND w = WinCreateWindow(parent, "FuzzPaint", "", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 1,
                                 nullptr, nullptr);
        if (w != NULLHANDLE) windows.push_back(w);
        break;
      }
      case 1: {
        HWND w = pick();
        LONG x = in.Place(), y = in.Place(), cx = in.Size(), cy = in.Size();
        WinSetWindowPos(w, HWND_TOP, x, y, cx, cy,
                        SWP_MOVE | SWP_SIZE | SWP_ZORDER | (in.Byte() & 1 ? SWP_SHOW : 0));
        break;
      }
      case 2: {
        HWND w = pick();
        RECTL r = in.Rect();
        WinInvalidateRect(w, &r, in.Byte() & 1);
        break;
      }
      case 3: {
        HWND from = pick(), to = pick();
        POINTL points[2] = {{in.Place(), in.Place()}, {in.Place(), in.Place()}};
        WinMapWindowPoints(from, to, points, 2);
        break;
      }
      case 4: {
        HPS hps = WinGetPS(pick());
        RECTL r = in.Rect();
        WinFillRect(hps, &r, CLR_RED);
        r = in.Rect();
        WinDrawText(
            hps, -1, "A few words", &r, CLR_BLACK, CLR_WHITE,
            (in.Byte() & 1 ? DT_RIGHT | DT_BOTTOM : DT_CENTER | DT_VCENTER) | DT_WORDBREAK | DT_ERASERECT);
        if (in.Byte() & 1)
          kept.push_back(hps);  // drawn with again later, perhaps past its window's end
        else
          WinReleasePS(hps);
        break;
      }
      case 5: {
        for (HPS hps : kept) {
          RECTL r = in.Rect();
          WinFillRect(hps, &r, CLR_GREEN);
        }
        break;
      }
      case 6:
        WinDestroyWindow(pick());
        break;
      case 7:
        WinUpdateWindow(pick());
        break;
      case 8:
        Pump();
        break;
    }
  }
  Pump();
  for (HPS hps : kept) WinReleasePS(hps);
  for (HWND w : windows) WinDestroyWindow(w);
  return 0;
}
