// Bitmaps: creation (blank or from bits with a colour table), selection into a memory
// presentation space, deletion, and their parameters. Loading: loaded_bitmaps.cpp.
#include <cstring>

#include "pmgpi/objects.h"

using namespace os2gpi;

namespace {

// The fields both header forms share: the 12-byte BITMAPINFOHEADER (16-bit sizes, colour
// entries of three bytes) and BITMAPINFOHEADER2 (16 to 64 bytes, entries of four).
struct Header {
  ULONG cx = 0, cy = 0;
  USHORT planes = 0, bits = 0;
  ULONG colorsUsed = 0;  // 0: all that the depth allows
  std::size_t entrySize = 4;
};

bool ReadHeader(const void *p, Header *h) {
  ULONG cbFix;
  std::memcpy(&cbFix, p, sizeof cbFix);
  if (cbFix == sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER old;
    std::memcpy(&old, p, sizeof old);
    *h = Header{old.cx, old.cy, old.cPlanes, old.cBitCount, 0, 3};
    return true;
  }
  if (cbFix < 16 || cbFix > sizeof(BITMAPINFOHEADER2)) return false;
  BITMAPINFOHEADER2 full{};
  std::memcpy(&full, p, cbFix);
  *h = Header{full.cx, full.cy, full.cPlanes, full.cBitCount, cbFix >= 40 ? full.cclrUsed : 0, 4};
  return true;
}

bool SupportedDepth(USHORT bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Row r of the bits (bottom-up, each row padded to four bytes) into the bitmap's row.
// Colour entries are blue, green, red (and a fourth byte in the long form).
void DecodeRow(const BYTE *row, int width, USHORT bits, const BYTE *palette, std::size_t entrySize,
               ULONG paletteSize, std::uint32_t *out) {
  auto colour = [&](ULONG index) -> std::uint32_t {
    if (index >= paletteSize) return 0;
    const BYTE *c = palette + index * entrySize;
    return (std::uint32_t{c[2]} << 16) | (std::uint32_t{c[1]} << 8) | c[0];
  };
  for (int x = 0; x < width; ++x) {
    switch (bits) {
      case 1:
        out[x] = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        out[x] = colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
        break;
      case 8:
        out[x] = colour(row[x]);
        break;
      case 24: {
        const BYTE *p = row + 3 * x;  // blue, green, red
        out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        break;
      }
      default: {
        const BYTE *p = row + 4 * x;
        out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        break;
      }
    }
  }
}

bool Decode(Bitmap &bitmap, const BYTE *bits, const BITMAPINFO2 *info) {
  Header h;
  if (!bits || !info || !ReadHeader(info, &h) || !SupportedDepth(h.bits)) return false;
  USHORT depth = h.bits;
  ULONG paletteSize = depth <= 8 ? (1u << depth) : 0;
  if (depth <= 8 && h.colorsUsed > 0 && h.colorsUsed < paletteSize) paletteSize = h.colorsUsed;
  const BYTE *palette = reinterpret_cast<const BYTE *>(info) + info->cbFix;
  int width = bitmap.own.width, height = bitmap.own.height;
  std::size_t stride = ((static_cast<std::size_t>(width) * depth + 31) / 32) * 4;
  for (int r = 0; r < height; ++r)  // bits run bottom-up, the image top-down
    DecodeRow(bits + r * stride, width, depth, palette, h.entrySize, paletteSize,
              bitmap.own.pels.data() + static_cast<std::size_t>(height - 1 - r) * width);
  return true;
}

}  // namespace

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable) {
  Header h;
  if (!FindPS(hps) || !pbmpNew || !ReadHeader(pbmpNew, &h)) return GPI_ERROR;
  if (!BitmapSizeAllowed(h.cx, h.cy) || h.planes != 1 || !SupportedDepth(h.bits)) return GPI_ERROR;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->bitCount = h.bits;
  bitmap->own.ResizeKeepingTopLeft(static_cast<int>(h.cx), static_cast<int>(h.cy));
  if ((flOptions & CBM_INIT) && !Decode(*bitmap, pbInitData, pbmiInfoTable)) return GPI_ERROR;
  return Bitmaps().Add(std::move(bitmap));
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  PresentationSpace *ps = FindPS(hps);
  DeviceContext *dc = ps && ps->hdc ? FindDC(ps->hdc) : nullptr;
  if (!dc || dc->kind != DeviceKind::Memory) return HBM_ERROR;
  Bitmap *next = nullptr;
  if (hbm) {
    next = FindLiveBitmap(hbm);
    if (!next || (next->selectedIn && next->selectedIn != hps)) return HBM_ERROR;
  }
  SettleDrawing(*ps);  // into the bitmap selected until now
  HBITMAP previous = ps->bitmap;
  if (Bitmap *old = previous ? FindLiveBitmap(previous) : nullptr) old->selectedIn = NULLHANDLE;
  ps->bitmap = hbm;
  ps->selected = next;
  if (next) {
    next->Writable();  // what is drawn here must not reach the other loads of a resource
    next->selectedIn = hps;
  }
  return previous;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  Bitmap *bitmap = FindLiveBitmap(hbm);
  // A bitmap selected into a presentation space stays until it is deselected.
  if (!bitmap || bitmap->selectedIn) return FALSE;
  Bitmaps().Remove(hbm);
  return TRUE;
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData) {
  Bitmap *bitmap = FindLiveBitmap(hbm);
  if (!bitmap || !pbmpData) return FALSE;
  pbmpData->cbFix = sizeof(BITMAPINFOHEADER);
  pbmpData->cx = static_cast<USHORT>(bitmap->Image().width);
  pbmpData->cy = static_cast<USHORT>(bitmap->Image().height);
  pbmpData->cPlanes = 1;
  pbmpData->cBitCount = bitmap->bitCount;
  return TRUE;
}
