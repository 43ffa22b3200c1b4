// The records behind the handles: device contexts, presentation spaces and bitmaps, and
// the tables that hold them. Everything in pmgpi reaches them through these lookups.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "pmgpi/canvas.h"
#include "pmgpi/colors.h"
#include "pmgpi/font.h"
#include "pmgpi/handles.h"
#include "pmgpi/raster.h"
#include "pmgpi/window_ps.h"

namespace os2gpi {

enum class DeviceKind { Memory, Window, Info };

struct DeviceContext {
  DeviceKind kind = DeviceKind::Memory;
  HPS associated = NULLHANDLE;  // the presentation space associated with it, if any
};

// A bitmap's pels are its own, or, for one loaded from the resources, the decoded picture
// that every load of the same resource at the same size shares until one is selected for
// drawing (which copies it first).
struct Bitmap {
  PixelBuffer own;
  std::shared_ptr<const PixelBuffer> loaded;
  USHORT bitCount = 24;
  HPS selectedIn = NULLHANDLE;  // the memory presentation space it is selected into

  const PixelBuffer &Image() const { return loaded ? *loaded : own; }
  PixelBuffer &Writable() {
    if (loaded) {
      own = *loaded;
      loaded.reset();
    }
    return own;
  }
};

struct PresentationSpace {
  HDC hdc = NULLHANDLE;
  bool ownsDC = false;  // a window PS closes the context it was made with

  // Window PS: the buffer and the window's place in it; memory PS: the selected bitmap.
  PixelBuffer *buffer = nullptr;
  LONG originX = 0;
  LONG originY = 0;
  RECTL clip{};
  // A window PS may owe its buffer a fill (the window manager's mark of unpainted pels at
  // the start of a paint): made before anything draws into the buffer or reads it, and
  // skipped where the first drawing overwrites every pel of it.
  bool owesFill = false;
  RECTL owedRect{};  // PS coordinates
  std::uint32_t owedPel = 0;
  // Where a window PS has changed its buffer, when the window manager asked to know.
  bool tracksChanges = false;
  ChangedRects changes;
  HBITMAP bitmap = NULLHANDLE;
  Bitmap *selected = nullptr;  // bitmap's record, which stays while it is selected here

  ColorTable colors;
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  POINTL position{0, 0};

  bool inArea = false;
  ULONG areaOptions = 0;
  std::vector<Figure> figures;

  // Lines drawn on a bitmap outside an area and not yet rasterised: they wait for the next
  // drawing or read, and an area filled next spares those that lie along its boundary,
  // whose pels it covers whatever their colour (a figure outlined, then filled).
  struct WaitingLine {
    POINTL from, to;
    std::uint32_t rgb;
  };
  static constexpr std::size_t kMostWaitingLines = 16;
  // Held in place, so that a line left waiting costs no allocation and no call.
  struct WaitingLines {
    std::array<WaitingLine, kMostWaitingLines> lines;
    std::size_t count = 0;

    bool empty() const { return count == 0; }
    bool full() const { return count == kMostWaitingLines; }
    void push_back(const WaitingLine &line) { lines[count++] = line; }
    const WaitingLine *begin() const { return lines.data(); }
    const WaitingLine *end() const { return lines.data() + count; }
  };
  WaitingLines waitingLines;

  struct LogicalFont {
    const Font *font;
    USHORT selection;  // FATTR_SEL_UNDERSCORE and FATTR_SEL_STRIKEOUT are drawn as lines
  };
  std::map<LONG, LogicalFont> logicalFonts;  // local identifier -> font
  LONG charSet = LCID_DEFAULT;
  const Font *defaultFont = nullptr;  // what LCID_DEFAULT draws with; the built-in font when null
};

// Globals set up before any code runs, and inline, so that the lookup every drawing call
// makes costs no call and no check of its own.
inline constinit HandleTable<DeviceContext, kTagDC> deviceContextTable;
inline constinit HandleTable<PresentationSpace, kTagPS> presentationSpaceTable;
inline constinit HandleTable<Bitmap, kTagBitmap> bitmapTable;

inline HandleTable<DeviceContext, kTagDC> &DeviceContexts() { return deviceContextTable; }
inline HandleTable<PresentationSpace, kTagPS> &PresentationSpaces() { return presentationSpaceTable; }
inline HandleTable<Bitmap, kTagBitmap> &Bitmaps() { return bitmapTable; }

// Whether a bitmap of cx by cy pels may be made; larger requests are refused rather than
// allocated.
inline bool BitmapSizeAllowed(std::int64_t cx, std::int64_t cy) {
  constexpr std::int64_t kMaxSide = 16384, kMaxPels = std::int64_t{1} << 24;
  return cx > 0 && cy > 0 && cx <= kMaxSide && cy <= kMaxSide && cx * cy <= kMaxPels;
}

inline PresentationSpace *FindPS(HPS hps) { return PresentationSpaces().Find(hps); }
inline DeviceContext *FindDC(HDC hdc) { return DeviceContexts().Find(hdc); }
inline Bitmap *FindLiveBitmap(HBITMAP hbm) { return Bitmaps().Find(hbm); }

// Where the presentation space draws now; an empty canvas when it has no target (a
// memory PS without a bitmap). What the PS owes its buffer is not yet in it.
inline Canvas PlainCanvasOf(const PresentationSpace &ps) {
  if (ps.buffer) {
    PixelBuffer &b = *ps.buffer;
    return MakeCanvas(b.pels.data(), b.width, b.height, ps.originX, ps.originY, ps.clip);
  }
  if (ps.selected) {
    PixelBuffer &b = ps.selected->own;  // made its own when it was selected
    return MakeCanvas(b.pels.data(), b.width, b.height, 0, 0, RECTL{0, 0, b.width, b.height});
  }
  return Canvas{};
}

// Makes the fill a window PS owes its buffer.
void SettleOwedFill(PresentationSpace &ps);
// Draws the lines that wait, in order, after what the PS owes its buffer.
void DrawWaitingLines(PresentationSpace &ps);

// The canvas to read the PS's pels from: with what it owes its buffer made first, and the
// lines that wait drawn.
inline Canvas CanvasToRead(PresentationSpace &ps) {
  if (!ps.waitingLines.empty()) [[unlikely]]
    DrawWaitingLines(ps);
  if (ps.owesFill) [[unlikely]]
    SettleOwedFill(ps);
  return PlainCanvasOf(ps);
}

// Settles everything the PS has yet to put into its target (before another reads the
// target's pels, the target changes, or the PS goes).
inline void SettleDrawing(PresentationSpace &ps) { CanvasToRead(ps); }

// The canvas to draw into, for a drawing that may change any pel of the clip: what the PS
// owes its buffer made first, and the whole clip taken as changed.
inline Canvas CanvasToDraw(PresentationSpace &ps) {
  Canvas canvas = CanvasToRead(ps);
  if (ps.tracksChanges) ps.changes.Add(canvas.clip);
  return canvas;
}

// The canvas for a drawing that overwrites every pel of rect (PS coordinates, inside the
// clip) and changes none outside it: an owed fill that lies inside rect is not made, and
// only rect is taken as changed where the drawing does not tell its changes itself.
inline Canvas CanvasToCover(PresentationSpace &ps, const RECTL &rect, bool tellsChanges) {
  if (ps.owesFill && ps.owedRect.xLeft >= rect.xLeft && ps.owedRect.yBottom >= rect.yBottom &&
      ps.owedRect.xRight <= rect.xRight && ps.owedRect.yTop <= rect.yTop)
    ps.owesFill = false;
  Canvas canvas = CanvasToRead(ps);
  if (ps.tracksChanges && !tellsChanges) ps.changes.Add(Intersect(rect, canvas.clip));
  return canvas;
}

// The current foreground colour as RGB; false when the colour table cannot give it.
inline bool ForegroundRgb(const PresentationSpace &ps, std::uint32_t *rgb) {
  return ResolveColor(ps.colors, ps.color, ColorRole::Foreground, rgb);
}

// The font of the current character set (the built-in font for LCID_DEFAULT).
const Font &CurrentFont(const PresentationSpace &ps);

// The FATTR_SEL_* flags of the current character set.
USHORT CurrentSelection(const PresentationSpace &ps);

// Draws text with its baseline starting at start, underscored or struck out as selection
// asks; returns the pen position after it.
POINTL DrawText(const Canvas &canvas, const Font &font, POINTL start, PCCH text, LONG length,
                std::uint32_t rgb, USHORT selection = 0);

}  // namespace os2gpi
