// WinMessageBox: a dialog of push buttons, a system icon and lines of static text, laid out
// by LayOutBox and run by the dialog manager, so that every other window keeps handling
// its messages while it is up; and WinAlarm.
//
// The template is built in memory rather than compiled by the resource compiler: the
// box's size, the lines its text breaks into and its buttons depend on the text, the
// caption and the style it is called with, measured in its font.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "pmgpi/window_ps.h"
#include "pmwin/controls/frame.h"
#include "pmwin/dialogs/dialog_create.h"
#include "pmwin/message_box.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

constexpr const char *kBoxFont = "System Proportional";
constexpr LONG kBoxPoints = 10;

// A PRESPARAMS record of attributes, each a ULONG id with its value's bytes.
class PresParams {
 public:
  void Add(ULONG id, const void *value, ULONG cb) {
    auto put = [&](const void *p, std::size_t n) {
      const auto *b = static_cast<const BYTE *>(p);
      bytes_.insert(bytes_.end(), b, b + n);
    };
    if (bytes_.empty()) bytes_.assign(sizeof(ULONG), 0);
    put(&id, sizeof id);
    put(&cb, sizeof cb);
    put(value, cb);
    ULONG total = static_cast<ULONG>(bytes_.size() - sizeof(ULONG));
    std::memcpy(bytes_.data(), &total, sizeof total);
  }
  const BYTE *data() const { return bytes_.data(); }

 private:
  std::vector<BYTE> bytes_;
};

ULONG SystemIconOf(ULONG iconStyle) {
  switch (iconStyle) {
    case MB_ICONQUESTION:
      return SPTR_ICONQUESTION;
    case MB_ICONEXCLAMATION:
      return SPTR_ICONWARNING;
    case MB_ICONASTERISK:
      return SPTR_ICONINFORMATION;
    case MB_ICONHAND:
      return SPTR_ICONERROR;
    default:
      return 0;
  }
}

// The box's template and everything it points to.
struct BoxTemplate {
  std::deque<std::string> texts;
  std::vector<os2res::ControlTemplate> controls;
  PresParams font, textColor;
  os2res::DialogTemplate dialog{};

  PCSZ Keep(std::string text) { return texts.emplace_back(std::move(text)).c_str(); }
  void Add(PCSZ cls, ULONG style, const RECTL &r, ULONG id, PCSZ text, const BYTE *presParams) {
    controls.push_back({cls, style | WS_VISIBLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                        id, text, presParams});
  }
};

// Buttons first, the first the default: Tab visits them in order, and the first has the
// focus when the box opens.
void BuildTemplate(BoxTemplate &t, const BoxLayout &layout, const char *caption, LONG x, LONG y) {
  std::string fontName = std::to_string(kBoxPoints) + "." + kBoxFont;
  t.font.Add(PP_FONTNAMESIZE, fontName.c_str(), static_cast<ULONG>(fontName.size() + 1));
  LONG black = 0x000000;
  t.textColor.Add(PP_FOREGROUNDCOLOR, &black, sizeof black);
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const BoxButton &b = layout.buttons[i];
    ULONG style = BS_PUSHBUTTON | WS_TABSTOP | (i == 0 ? BS_DEFAULT | WS_GROUP : 0);
    t.Add(WC_BUTTON, style, b.place, b.id, b.label, nullptr);
  }
  if (ULONG icon = SystemIconOf(layout.iconStyle))
    t.Add(WC_STATIC, SS_SYSICON, layout.icon, DID_ERROR, t.Keep("#" + std::to_string(icon)), nullptr);
  LONG lineHeight = layout.lines.empty()
                        ? 0
                        : (layout.text.yTop - layout.text.yBottom) / static_cast<LONG>(layout.lines.size());
  LONG top = layout.text.yTop;
  for (const std::string &line : layout.lines) {
    RECTL place{layout.text.xLeft, top - lineHeight, layout.text.xRight, top};
    t.Add(WC_STATIC, SS_TEXT | DT_LEFT | DT_VCENTER, place, DID_ERROR, t.Keep(line), t.textColor.data());
    top -= lineHeight;
  }
  LONG title = layout.title.yTop - layout.title.yBottom;
  t.dialog = {0,
              WC_FRAME,
              FS_BORDER | WS_SAVEBITS,
              FCF_TITLEBAR,
              x,
              y,
              layout.width,
              layout.height - title,
              caption,
              t.font.data(),
              t.controls.data(),
              t.controls.size()};
}

// Escape and the window manager's close come as DID_CANCEL: Cancel or No where the box has
// one, else OK. Every other command is the answer of the button that sent it.
MRESULT EXPENTRY BoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_COMMAND) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  ULONG answer = SHORT1FROMMP(mp1);
  if (answer == DID_CANCEL && WinWindowFromID(hwnd, MBID_CANCEL) == NULLHANDLE)
    answer = WinWindowFromID(hwnd, MBID_NO) != NULLHANDLE ? MBID_NO : MBID_OK;
  WinDismissDlg(hwnd, answer);
  return 0;
}

}  // namespace

namespace os2win {

LONG BoxTextWidth(const std::string &text) {
  os2gpi::PixelBuffer scratch;
  scratch.pels.assign(1, 0);
  scratch.width = scratch.height = 1;
  HPS hps = os2gpi::CreateWindowPS(&scratch, 0, 0, {0, 0, 0, 0});
  constexpr LONG kFont = 1;
  if (os2gpi::CreateLogFontByName(hps, kFont, kBoxFont, kBoxPoints, 0) != GPI_ERROR)
    GpiSetCharSet(hps, kFont);
  LONG width = os2gpi::TextWidth(hps, text.data(), static_cast<LONG>(text.size()));
  os2gpi::DestroyWindowPS(hps);
  return width;
}

}  // namespace os2win

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  Session *s = MainSession();
  if (s == nullptr || s->hmq == NULLHANDLE) return MBID_ERROR;
  std::string caption = pszCaption ? pszCaption : "", text = pszText ? pszText : "";
  BoxLayout layout = LayOutBox(text.c_str(), caption.c_str(), flStyle, BoxTextWidth);
  BoxTemplate t;
  BuildTemplate(t, layout, caption.c_str(), (s->desktop.cx - layout.width) / 2,
                (s->desktop.cy - layout.height) / 2);
  t.dialog.id = idWindow;
  HWND owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
  HWND box =
      CreateDialogFrom(HWND_DESKTOP, owner, BoxProc, t.dialog, NULLHANDLE, nullptr, TemplateUnits::kPels);
  if (box == NULLHANDLE) return MBID_ERROR;
  // Modal for its owner only: a box owned by the desktop leaves every window usable.
  // Painted before it is recorded as shown, as a box shows whole at once.
  ULONG result = RunDialog(box, [&] {
    WinUpdateWindow(box);
    if (Window *w = Find(box)) s->driver->MessageBoxShown(w->surface, caption.c_str(), text.c_str());
  });
  WinDestroyWindow(box);
  // A box ended by WM_QUIT, or destroyed from outside, had no button pressed.
  return result == DID_ERROR ? MBID_ERROR : result;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  Session *s = MainSession();
  if (s == nullptr || rgfType > WA_ERROR) return FALSE;
  if (rgfType == WA_NOTE)
    s->driver->Note();
  else
    s->driver->Bell();
  return TRUE;
}
