// Copying pels between surfaces: GpiBitBlt between presentation spaces, and a bitmap's
// pels onto a presentation space for the window call WinDrawBitmap (pmwin/draw_bitmap.cpp).
#include <algorithm>
#include <climits>
#include <cstring>

#include "pmgpi/objects.h"
#include "pmgpi/pel_rows.h"

using namespace os2gpi;

namespace {

// A ternary raster operation on 24-bit colours: bit i of rop gives the result for the
// pattern, source and destination bits (P, S, D) = (i & 4, i & 2, i & 1).
std::uint32_t ApplyRop(ULONG rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (rop) {
    case ROP_SRCCOPY:
      return s;
    case ROP_PATCOPY:
      return p;
    default:
      break;
  }
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

LONG Clamp(std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

bool UsesSource(ULONG rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

RECTL Normalised(POINTL a, POINTL b) {
  return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Where a picture is read from: a canvas's buffer, in that canvas's coordinates; every
// pel of the buffer can be read, whatever the canvas's clip.
struct Source {
  Canvas canvas;
};

struct BlitArgs {
  RECTL target{};  // in target coordinates, inclusive-exclusive
  RECTL source{};  // in source coordinates, the same size or stretched
  ULONG rop = ROP_SRCCOPY;
  std::uint32_t pattern = 0;
  bool halftone = false;  // only every other pel, in a checkerboard
};

// The part of a same-size copy's target (clipped to the canvas) whose source pels exist.
RECTL CopiedRect(const Canvas &to, const Source &from, const BlitArgs &a) {
  std::int64_t dx = std::int64_t{a.source.xLeft} - a.target.xLeft;
  std::int64_t dy = std::int64_t{a.source.yBottom} - a.target.yBottom;
  RECTL readable{
      static_cast<LONG>(std::max<std::int64_t>(INT32_MIN, -from.canvas.originX - dx)),
      static_cast<LONG>(std::max<std::int64_t>(INT32_MIN, -from.canvas.originY - dy)),
      static_cast<LONG>(std::min<std::int64_t>(INT32_MAX, from.canvas.width - from.canvas.originX - dx)),
      static_cast<LONG>(std::min<std::int64_t>(INT32_MAX, from.canvas.height - from.canvas.originY - dy))};
  return Intersect(Intersect(a.target, to.clip), readable);
}

// A copy of the same size with SRCCOPY over t (from CopiedRect): whole rows at a time.
// Within one buffer, memmove, with rows taken in the order that reads each before it is
// overwritten, so that the copy reads the picture as it was. Between two, where changes
// is given, only what differs is stored, and the rows that changed are told to it.
void CopyRows(const Canvas &to, const Source &from, const BlitArgs &a, const RECTL &t,
              ChangedRects *changes) {
  std::int64_t dx = std::int64_t{a.source.xLeft} - a.target.xLeft;
  std::int64_t dy = std::int64_t{a.source.yBottom} - a.target.yBottom;
  LONG width = t.xRight - t.xLeft;
  auto source = [&](LONG y) {
    return from.canvas.At(static_cast<LONG>(t.xLeft + dx), static_cast<LONG>(y + dy));
  };
  if (changes) {
    ChangedBands bands(changes);
    for (LONG y = t.yBottom; y < t.yTop; ++y) {
      LONG first, end;
      if (CopyChanged(to.At(t.xLeft, y), source(y), width, &first, &end))
        bands.Changed(y, t.xLeft + first, t.xLeft + end);
      else
        bands.Unchanged();
    }
    return;
  }
  // Buffer rows run downward as y runs upward: moving a picture up within one buffer
  // (the source lower in it than the target) must start with its top row.
  bool topFirst = from.canvas.originY + dy < to.originY;
  for (LONG i = 0; i < t.yTop - t.yBottom; ++i) {
    LONG y = topFirst ? t.yTop - 1 - i : t.yBottom + i;
    std::memmove(to.At(t.xLeft, y), source(y), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
}

// For each target column (or row) of t, the source column (row) it reads, or -1 where the
// source has no pel there: the mapping is worked out once a column and once a row. Target
// offset o reads source pel sourceFrom + floor(o * sourceLength / targetLength), the
// nearest below; the offsets run up one by one, so after the first the quotient is
// stepped by an addition.
void SourceIndices(std::vector<LONG> *indices, LONG targetFrom, LONG count, LONG aimFrom, LONG sourceFrom,
                   std::int64_t sourceLength, std::int64_t targetLength, LONG origin, int size) {
  indices->resize(static_cast<std::size_t>(count));
  const std::int64_t offset = std::int64_t{targetFrom} - aimFrom;  // 0 <= offset < targetLength
  const __int128 start = static_cast<__int128>(offset) * sourceLength;
  std::int64_t q = static_cast<std::int64_t>(start / targetLength);  // below sourceLength
  std::int64_t r = static_cast<std::int64_t>(start % targetLength);
  const std::int64_t stepQ = sourceLength / targetLength, stepR = sourceLength % targetLength;
  const std::int64_t base = std::int64_t{origin} + sourceFrom;
  for (LONG i = 0; i < count; ++i) {
    std::int64_t b = base + q;
    (*indices)[static_cast<std::size_t>(i)] = b >= 0 && b < size ? static_cast<LONG>(b) : -1;
    q += stepQ;
    r += stepR;
    if (r >= targetLength) r -= targetLength, ++q;
  }
}

// One row of a plain stretched copy, every column inside the source.
void GatherRow(std::uint32_t *d, const std::uint32_t *sourceRow, const LONG *columns, LONG w) {
  for (LONG x = 0; x < w; ++x) d[x] = sourceRow[columns[x]];
}

// Copies into ps's target with nearest-pel stretching. The source pels are read from a
// snapshot where the source and the target share a buffer, so that such a copy reads the
// picture as it was. A plain copy that overwrites every pel of the target that it reaches
// spares the fill the PS may owe there, and tells the pels it changed itself.
void Blit(PresentationSpace &ps, const Source *from, const BlitArgs &a) {
  std::int64_t tw = std::int64_t{a.target.xRight} - a.target.xLeft;
  std::int64_t th = std::int64_t{a.target.yTop} - a.target.yBottom;
  std::int64_t sw = std::int64_t{a.source.xRight} - a.source.xLeft;
  std::int64_t sh = std::int64_t{a.source.yTop} - a.source.yBottom;
  const Canvas plainCanvas = PlainCanvasOf(ps);
  const bool sharesBuffer = from && from->canvas.pels == plainCanvas.pels;
  const bool plainRop = from && a.rop == ROP_SRCCOPY && !a.halftone;
  if (plainRop && tw == sw && th == sh) {
    RECTL t = CopiedRect(plainCanvas, *from, a);
    if (t.xLeft >= t.xRight) return;
    if (sharesBuffer) return CopyRows(CanvasToDraw(ps), *from, a, t, nullptr);
    Canvas to = CanvasToCover(ps, t, true);
    return CopyRows(to, *from, a, t, ps.tracksChanges ? &ps.changes : nullptr);
  }
  RECTL t = Intersect(a.target, plainCanvas.clip);
  if (t.xLeft >= t.xRight) return;
  LONG w = t.xRight - t.xLeft, h = t.yTop - t.yBottom;
  // Buffer columns and rows (counted from the bottom) of the source, per target column and
  // row; kept from blit to blit, so that a warm blit allocates nothing.
  thread_local std::vector<LONG> columns, rows;
  thread_local std::vector<std::uint32_t> snapshot, gathered;
  const std::uint32_t *pels = nullptr;
  int stride = 0, height = 0;
  bool everyPel = false;
  if (from) {
    const Canvas &c = from->canvas;
    SourceIndices(&columns, t.xLeft, w, a.target.xLeft, a.source.xLeft, sw, tw, c.originX, c.width);
    SourceIndices(&rows, t.yBottom, h, a.target.yBottom, a.source.yBottom, sh, th, c.originY, c.height);
    everyPel = std::find(columns.begin(), columns.end(), -1) == columns.end() &&
               std::find(rows.begin(), rows.end(), -1) == rows.end();
    pels = c.pels;
    stride = c.width;
    height = c.height;
  }
  // A plain copy: each row gathered from its source row, or, where it reads the same
  // source row as the row before (a picture enlarged upward), copied from that one.
  const bool plain = plainRop && everyPel;
  const bool tracked = plain && !sharesBuffer && ps.tracksChanges;
  const Canvas to = plain && !sharesBuffer ? CanvasToCover(ps, t, true) : CanvasToDraw(ps);
  if (sharesBuffer) {
    snapshot.assign(pels, pels + static_cast<std::size_t>(stride) * height);
    pels = snapshot.data();
  }
  // Columns read one after another (a copy stretched only upward or downward) are read
  // straight from the source row, without gathering them.
  const bool consecutive = everyPel && columns[static_cast<std::size_t>(w - 1)] - columns[0] == w - 1;
  ChangedBands bands(tracked ? &ps.changes : nullptr);
  if (tracked && !consecutive) gathered.resize(static_cast<std::size_t>(w));
  LONG lastRow = -1;
  const std::uint32_t *lastTarget = nullptr;
  for (LONG y = 0; y < h; ++y) {
    LONG ty = t.yBottom + y;
    const std::uint32_t *sourceRow = nullptr;
    LONG row = -1;
    if (from) {
      row = rows[static_cast<std::size_t>(y)];
      if (row < 0) continue;
      sourceRow = pels + static_cast<std::ptrdiff_t>(height - 1 - row) * stride;
    }
    std::uint32_t *d = to.At(t.xLeft, ty);
    if (tracked) {
      const std::uint32_t *pelsOfRow = lastTarget;
      if (consecutive) {
        pelsOfRow = sourceRow + columns[0];
      } else if (row != lastRow) {
        GatherRow(gathered.data(), sourceRow, columns.data(), w);
        pelsOfRow = gathered.data();
      }
      LONG first, end;
      if (CopyChanged(d, pelsOfRow, w, &first, &end))
        bands.Changed(ty, t.xLeft + first, t.xLeft + end);
      else
        bands.Unchanged();
      lastRow = row;
      lastTarget = d;
      continue;
    }
    if (plain) {
      if (consecutive)
        std::memcpy(d, sourceRow + columns[0], static_cast<std::size_t>(w) * sizeof *d);
      else if (row == lastRow)
        std::memcpy(d, lastTarget, static_cast<std::size_t>(w) * sizeof *d);
      else
        GatherRow(d, sourceRow, columns.data(), w);
      lastRow = row;
      lastTarget = d;
      continue;
    }
    for (LONG x = 0; x < w; ++x, ++d) {
      if (a.halftone && ((t.xLeft + x + ty) & 1)) continue;
      std::uint32_t s = 0;
      if (from) {
        LONG column = columns[static_cast<std::size_t>(x)];
        if (column < 0) continue;
        s = sourceRow[column];
      }
      *d = a.rop == ROP_SRCCOPY ? s : ApplyRop(a.rop, a.pattern, s, *d);
    }
  }
}

}  // namespace

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions) {
  PresentationSpace *target = FindPS(hpsTarget);
  if (!target || !aptlPoints || lCount < 2 || lCount > 4 || lRop < 0 || lRop > 0xFF) return GPI_ERROR;
  BlitArgs args;
  args.rop = static_cast<ULONG>(lRop);
  args.target = Normalised(aptlPoints[0], aptlPoints[1]);
  if (args.target.xLeft == args.target.xRight || args.target.yBottom == args.target.yTop) return GPI_OK;
  std::uint32_t pattern = 0;
  ForegroundRgb(*target, &pattern);
  args.pattern = pattern;
  if (!UsesSource(args.rop)) {
    Blit(*target, nullptr, args);
    return GPI_OK;
  }
  PresentationSpace *source = FindPS(hpsSource);
  if (!source || lCount < 3) return GPI_ERROR;
  Source from{CanvasToRead(*source)};
  if (!from.canvas.pels) return GPI_ERROR;  // a memory PS without a bitmap
  POINTL s0 = aptlPoints[2];
  POINTL s1 = lCount == 4 ? aptlPoints[3]
                          : POINTL{Clamp(std::int64_t{s0.x} + args.target.xRight - args.target.xLeft),
                                   Clamp(std::int64_t{s0.y} + args.target.yTop - args.target.yBottom)};
  args.source = Normalised(s0, s1);
  if (args.source.xLeft == args.source.xRight || args.source.yBottom == args.source.yTop) return GPI_OK;
  Blit(*target, &from, args);
  return GPI_OK;
}

namespace os2gpi {

BOOL DrawBitmapPels(HPS hps, HBITMAP hbm, const RECTL &source, const RECTL &target, bool invert,
                    bool halftone) {
  PresentationSpace *ps = FindPS(hps);
  Bitmap *bitmap = FindLiveBitmap(hbm);
  if (!ps || !bitmap) return FALSE;
  if (target.xLeft >= target.xRight || target.yBottom >= target.yTop) return TRUE;
  if (PresentationSpace *drawing = bitmap->selectedIn ? FindPS(bitmap->selectedIn) : nullptr)
    SettleDrawing(*drawing);
  const PixelBuffer &image = bitmap->Image();
  BlitArgs args;
  args.source = source;
  args.target = target;
  args.rop = invert ? 0x33 : ROP_SRCCOPY;  // inverted source, or the source
  args.halftone = halftone;
  auto *pels = const_cast<std::uint32_t *>(image.pels.data());
  Source from{MakeCanvas(pels, image.width, image.height, 0, 0, RECTL{0, 0, image.width, image.height})};
  Blit(*ps, &from, args);
  return TRUE;
}

}  // namespace os2gpi
