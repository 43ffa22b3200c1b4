#include "tests/support/shell_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "display/display_state.h"
#include "display/surface.h"
#include "engine/buffers.h"
#include "engine/jobs.h"
#include "shell/bitmap_buttons.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/title_label.h"
#include "tests/display/figure_surface.h"

namespace shelltest {
namespace {

std::vector<std::function<void()>> pendingSteps;
HWND stepWindow = NULLHANDLE;
constexpr ULONG WM_RUN_STEP = WM_USER + 0x300;

MRESULT EXPENTRY StepWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_RUN_STEP && !pendingSteps.empty()) {
    std::function<void()> step = std::move(pendingSteps.front());
    pendingSteps.erase(pendingSteps.begin());
    step();
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The program's records as a fresh process has them.
void ResetProgram() {
  for (USHORT j = 0; j < JOB_COUNT; j++) ReleaseJobBuffers(j);
  for (CopyJob &job : JobTable) job = CopyJob{};
  for (WorkerSlot &slot : WorkerSlots) slot = WorkerSlot{};
  for (BOOL &posted : SlotPostedLast) posted = FALSE;
  AppSettings = AppSettingsRecord{};
  profileSize = 0;
  DisplayState = DISPLAYSTATE{};
  sourceA = sourceB = targetA = targetB = 0;
  readAnimating = 0;
  animationFrame = 0;
  oldLabelProc = nullptr;
  SetWorkerPriority = DosSetPriority;
  hwndMain = hwndPanel = NULLHANDLE;
  hdcMem = hpsMem = hbmMem = NULLHANDLE;
  std::memset(fontMatch, 0, sizeof fontMatch);
}

bool AnyWorker() {
  for (const WorkerSlot &slot : WorkerSlots)
    if (slot.threadId != 0) return true;
  return false;
}

}  // namespace

void RunInNextLoop(std::function<void()> step) {
  pendingSteps.push_back(std::move(step));
  WinPostMsg(stepWindow, WM_RUN_STEP, 0, 0);
}

HWND FindDialog(ULONG id) { return WinWindowFromID(HWND_DESKTOP, id); }

void ShellFixture::SetUp() {
  config = std::make_unique<zarvix_test::TempFolder>();
  setenv("XDG_CONFIG_HOME", config->path().c_str(), 1);
  setenv("XDG_DATA_HOME", config->path().c_str(), 1);
  drives = std::make_unique<zarvix_test::TempDrives>();
  pmtest::PmFixture::SetUp();
  if (HasFatalFailure()) return;
  ResetProgram();
  ::hab = hab;
  pendingSteps.clear();
  ASSERT_TRUE(WinRegisterClass(hab, "ShellTestSteps", StepWindowProc, 0, 0));
  stepWindow = WinCreateWindow(HWND_DESKTOP, "ShellTestSteps", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                               nullptr, nullptr);
  ASSERT_NE(stepWindow, NULLHANDLE);
}

void ShellFixture::TearDown() {
  if (started) {
    RunUntilJobsEnd();
    CloseMainWindow(NULL);
  }
  if (stepWindow) WinDestroyWindow(stepWindow);
  stepWindow = NULLHANDLE;
  pendingSteps.clear();
  ResetProgram();
  ::hab = NULLHANDLE;
  pmtest::PmFixture::TearDown();
  drives.reset();
  config.reset();
}

void ShellFixture::Start() {
  OpenMainWindow();
  started = true;
  pmtest::PumpMessages(hab);
}

void ShellFixture::RunUntilJobsEnd() {
  QMSG qmsg;
  while (AnyWorker() && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  pmtest::PumpMessages(hab);
}

SWP ShellFixture::Position(HWND hwnd) const {
  SWP swp = {};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

std::optional<std::vector<BYTE>> ShellFixture::StoredBytes() const {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", "settings", &size)) return std::nullopt;
  std::vector<BYTE> bytes(size);
  if (size && !PrfQueryProfileData(HINI_USERPROFILE, "zarvix", "settings", bytes.data(), &size))
    return std::nullopt;
  bytes.resize(size);
  return bytes;
}

void ShellFixture::Store(const AppSettingsRecord &record) const {
  AppSettingsRecord saved = AppSettings;
  AppSettings = record;
  ASSERT_TRUE(SaveAppSettings());
  AppSettings = saved;
}

namespace {

// Draws bitmap id as DrawStateButton does into a surface of the button's size; the
// rectangle of pels the bitmap covers in covered.
bool DrawReference(display_test::FigureSurface &ref, ULONG id, bool stretched, RECTL *covered) {
  const LONG width = ref.buffer.width, height = ref.buffer.height;
  HBITMAP hbm = GpiLoadBitmap(ref.hps, NULLHANDLE, id, 0, 0);
  if (hbm == NULLHANDLE) return false;
  BITMAPINFOHEADER header;
  header.cbFix = sizeof header;
  GpiQueryBitmapParameters(hbm, &header);
  POINTL corner = {1, 1};
  RECTL whole = {0, 0, width, height};
  WinDrawBitmap(ref.hps, hbm, nullptr, stretched ? (const POINTL *)&whole : &corner, 0, 0,
                stretched ? DBM_STRETCH | DBM_IMAGEATTRS : DBM_IMAGEATTRS);
  GpiDeleteBitmap(hbm);
  if (stretched)
    *covered = whole;
  else
    *covered = {1, 1, std::min<LONG>(width, 1 + header.cx), std::min<LONG>(height, 1 + header.cy)};
  return covered->xRight > covered->xLeft && covered->yTop > covered->yBottom;
}

}  // namespace

bool ShellFixture::ShowsHalftoned(HWND button, bool stretched, ULONG id) const {
  RECTL rect;
  WinQueryWindowRect(button, &rect);
  display_test::FigureSurface ref(rect.xRight, rect.yTop);
  RECTL covered;
  if (!DrawReference(ref, id, stretched, &covered)) return false;
  int matches[2] = {0, 0}, counts[2] = {0, 0};
  for (LONG y = covered.yBottom; y < covered.yTop; y++)
    for (LONG x = covered.xLeft; x < covered.xRight; x++) {
      int parity = (x + y) & 1;
      counts[parity]++;
      matches[parity] += pmtest::WindowPel(button, x, y) == ref.At(x, y);
    }
  for (int p = 0; p < 2; p++)
    if (matches[p] == counts[p] && matches[1 - p] < counts[1 - p]) return true;
  return false;
}

ULONG ShellFixture::ShownBitmap(HWND button, bool stretched, std::initializer_list<ULONG> candidates) const {
  RECTL rect;
  WinQueryWindowRect(button, &rect);
  const LONG width = rect.xRight, height = rect.yTop;
  for (ULONG id : candidates) {
    display_test::FigureSurface ref(width, height);
    RECTL covered;
    if (!DrawReference(ref, id, stretched, &covered)) continue;
    // Only the pels the bitmap covers count.
    const LONG x0 = covered.xLeft, y0 = covered.yBottom, x1 = covered.xRight, y1 = covered.yTop;
    bool same = x1 > x0 && y1 > y0;
    for (LONG y = y0; same && y < y1; y++)
      for (LONG x = x0; same && x < x1; x++) same = pmtest::WindowPel(button, x, y) == ref.At(x, y);
    if (same) return id;
  }
  return 0;
}

}  // namespace shelltest
