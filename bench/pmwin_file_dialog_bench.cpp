// The file dialog and its list on the headless driver: WinFileDlg from the call to its
// first complete paint in a folder of 10,000 files (goal 50 ms), and a letter typed into
// a list of 10,000 items until the list has painted again (goal 1 ms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/pm_session.h"
#include "bench/run_times.h"
#include "os2.h"

namespace {

using Pm = bench::PmSession;

// A folder of 10,000 empty image files, made once and removed at the end.
struct BigFolder {
  BigFolder() {
    char pattern[] = "/tmp/zarvix-fdlg-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    path = pattern;
    for (int i = 0; i < 10000; ++i) {
      std::string name = path + "/disk" + std::to_string(i) + ".img";
      int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd >= 0) close(fd);
    }
  }
  ~BigFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// Posted before WinFileDlg, this runs inside the dialog's loop once it shows: it brings
// every window of the dialog up to date (its first complete paint) and ends it.
MRESULT EXPENTRY FinishProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND dialog = WinQueryFocus(HWND_DESKTOP);
  while (dialog != NULLHANDLE && WinQueryWindow(dialog, QW_PARENT) != HWND_DESKTOP)
    dialog = WinQueryWindow(dialog, QW_PARENT);
  WinUpdateWindow(dialog);
  WinDismissDlg(dialog, DID_CANCEL);
  return 0;
}

void BM_FileDialogToFirstPaint10000Files(benchmark::State &state) {
  Pm pm;
  BigFolder folder;
  if (pm.hmq == NULLHANDLE || folder.path.empty()) {
    state.SkipWithError("PM or the folder did not start");
    return;
  }
  WinRegisterClass(pm.hab, "BenchFinish", FinishProc, 0, 0);
  HWND finisher = WinCreateWindow(HWND_DESKTOP, "BenchFinish", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                  nullptr, nullptr);
  PSZ types[] = {const_cast<PSZ>("Diskette images (*.img *.ima *.vfd *.flp *.dsk *.bin *.xdf)"),
                 const_cast<PSZ>("All files"), nullptr};
  for (auto _ : state) {
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    fd.papszITypeList = reinterpret_cast<PAPSZ>(types);
    std::strncpy(fd.szFullFile, (folder.path + "/disk5000.img").c_str(), sizeof fd.szFullFile - 1);
    WinPostMsg(finisher, WM_USER, MPVOID, MPVOID);
    if (WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd) == NULLHANDLE || fd.lReturn != DID_CANCEL) {
      state.SkipWithError("the file dialog did not run");
      break;
    }
  }
  WinDestroyWindow(finisher);
}
BENCHMARK(BM_FileDialogToFirstPaint10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// Letters typed one after another make ever longer prefixes that match nothing, so each
// looks through all 10,000 items: the slowest a letter can be.
void BM_TypeALetterInAListOf10000(benchmark::State &state) {
  Pm pm;
  if (pm.hmq == NULLHANDLE) {
    state.SkipWithError("PM did not start");
    return;
  }
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 400, 300, NULLHANDLE,
                               HWND_TOP, 1, nullptr, nullptr);
  HWND list = WinCreateWindow(frame, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 300, 250, frame, HWND_TOP, 2,
                              nullptr, nullptr);
  for (int i = 0; i < 10000; ++i) {
    std::string name =
        std::string(1, static_cast<char>('a' + i * 26 / 10000)) + "file" + std::to_string(i) + ".img";
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name.c_str()));
  }
  WinSetFocus(HWND_DESKTOP, list);
  WinUpdateWindow(frame);
  static const char kLetters[] = "mzqxkwvj";
  std::size_t n = 0;
  for (auto _ : state) {
    USHORT ch = static_cast<USHORT>(kLetters[n++ % (sizeof kLetters - 1)]);
    WinSendMsg(list, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(ch, 0));
    WinUpdateWindow(frame);
  }
  WinDestroyWindow(frame);
}
BENCHMARK(BM_TypeALetterInAListOf10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bench::RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  bench::ReportRunTimeGoal(times, "BM_FileDialogToFirstPaint10000Files/real_time",
                           "WinFileDlg in 10,000 files to its first paint", 50.0);
  bench::ReportRunTimeGoal(times, "BM_TypeALetterInAListOf10000/real_time",
                           "a letter typed in a list of 10,000 items", 1.0);
  benchmark::Shutdown();
  return 0;
}
