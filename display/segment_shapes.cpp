// The geometry of the figures: where each segment's vertices lie and which segments a
// digit lights. The exact formulas, truncations and one-pel insets give the figures their
// look; drawing them is figures.cpp's.
#include "display/figures.h"

static LONG AbsoluteValue(LONG value) { return value < 0 ? -value : value; }

static VOID SetPoint(POINTL *point, LONG x, LONG y) {
  point->x = x;
  point->y = y;
}

LONG SegmentVertices(const FigureBox *box, LONG thickness, LONG segment, POINTL *points) {
  LONG x = box->x;
  LONG y = box->y;
  LONG t = thickness;
  LONG x2 = box->x + box->cx;
  LONG y2 = box->y + box->cy;
  LONG h = AbsoluteValue(box->cy / 2);
  LONG t2 = t / 2;
  LONG m = y + h - t2;  // the waist: top of the lower vertical segments' outer edges

  switch (segment) {
    case SEGMENT_E:
      SetPoint(&points[0], x, y + 1);
      SetPoint(&points[1], x + t, y + t + 1);
      SetPoint(&points[2], x + t, m - t);
      SetPoint(&points[3], x, m);
      return 4;
    case SEGMENT_D:
      SetPoint(&points[0], x + t, y);
      SetPoint(&points[1], x2 - t, y);
      SetPoint(&points[2], x2 - 2 * t, y + t);
      SetPoint(&points[3], x + 2 * t, y + t);
      return 4;
    case SEGMENT_C:
      SetPoint(&points[0], x2, y + 1);
      SetPoint(&points[1], x2, m);
      SetPoint(&points[2], x2 - t, m - t);
      SetPoint(&points[3], x2 - t, y + t + 1);
      return 4;
    case SEGMENT_B:
      SetPoint(&points[0], x2, m + t);
      SetPoint(&points[1], x2, y2 - 1);
      SetPoint(&points[2], x2 - t, y2 - t - 1);
      SetPoint(&points[3], x2 - t, m + 2 * t);
      return 4;
    case SEGMENT_A:
      SetPoint(&points[0], x + t, y2);
      SetPoint(&points[1], x2 - t, y2);
      SetPoint(&points[2], x2 - 2 * t, y2 - t);
      SetPoint(&points[3], x + 2 * t, y2 - t);
      return 4;
    case SEGMENT_F:
      SetPoint(&points[0], x, y2 - 1);
      SetPoint(&points[1], x, m + t);
      SetPoint(&points[2], x + t, m + 2 * t);
      SetPoint(&points[3], x + t, y2 - t - 1);
      return 4;
    case SEGMENT_G:
      // Three pels high whatever the thickness.
      SetPoint(&points[0], x + t, m + 2);
      SetPoint(&points[1], x + t + 1, m + 3);
      SetPoint(&points[2], x2 - t - 1, m + 3);
      SetPoint(&points[3], x2 - t, m + 2);
      SetPoint(&points[4], x2 - t - 1, m + 1);
      SetPoint(&points[5], x + t + 1, m + 1);
      return 6;
  }
  return 0;
}

// Lit segments per digit, one bit per segment in drawing order (bit 0 = e ... bit 6 = g).
#define LIT(e, d, c, b, a, f, g)                                                                  \
  ((e) << SEGMENT_E | (d) << SEGMENT_D | (c) << SEGMENT_C | (b) << SEGMENT_B | (a) << SEGMENT_A | \
   (f) << SEGMENT_F | (g) << SEGMENT_G)

static const ULONG digitSegments[10] = {
    //   e  d  c  b  a  f  g
    LIT(1, 1, 1, 1, 1, 1, 0),  // 0
    LIT(0, 0, 1, 1, 0, 0, 0),  // 1
    LIT(1, 1, 0, 1, 1, 0, 1),  // 2
    LIT(0, 1, 1, 1, 1, 0, 1),  // 3
    LIT(0, 0, 1, 1, 0, 1, 1),  // 4
    LIT(0, 1, 1, 0, 1, 1, 1),  // 5
    LIT(1, 1, 1, 0, 0, 1, 1),  // 6: no top segment
    LIT(0, 0, 1, 1, 1, 0, 0),  // 7
    LIT(1, 1, 1, 1, 1, 1, 1),  // 8
    LIT(0, 0, 1, 1, 1, 1, 1),  // 9: no bottom segment
};

BOOL SegmentLit(LONG digit, LONG segment) {
  if (digit < 0 || digit > 9 || segment < 0 || segment >= SEGMENT_COUNT) {
    return FALSE;
  }
  return (digitSegments[digit] >> segment) & 1;
}

LONG BarSegmentVertices(const FigureBox *box, LONG segment, LONG vertical, POINTL *points) {
  if (vertical) {
    LONG s = AbsoluteValue((box->cy - 18) / 10);
    LONG yi = box->y + segment * (s + 2);
    SetPoint(&points[0], box->x, yi);
    SetPoint(&points[1], box->x + box->cx, yi);
    SetPoint(&points[2], box->x + box->cx, yi + s);
    SetPoint(&points[3], box->x, yi + s);
  } else {
    // Every segment reaches from y to the far edge cy itself.
    LONG s = AbsoluteValue((box->cx - 18) / 10);
    LONG xi = box->x + segment * (s + 2);
    SetPoint(&points[0], xi, box->y);
    SetPoint(&points[1], xi + s, box->y);
    SetPoint(&points[2], xi + s, box->cy);
    SetPoint(&points[3], xi, box->cy);
  }
  return 4;
}
