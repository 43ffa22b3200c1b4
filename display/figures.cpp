// Drawing the figures. Every segment is drawn on every call, lit or unlit, so a figure
// always overwrites what it showed before.
#include "display/figures.h"

static LONG SegmentColor(BOOL lit, LONG dimUnlit) {
  if (lit) {
    return SEGMENT_LIT;
  }
  return dimUnlit ? SEGMENT_DIM : 0;
}

// Traces the open outline in the current colour, then fills the polygon in the segment's
// own colour. The area includes its boundary, so a segment of zero height still shows.
static VOID DrawSegment(HPS hps, POINTL *points, LONG count, LONG color) {
  GpiMove(hps, &points[0]);
  for (LONG i = 1; i < count; i++) {
    GpiLine(hps, &points[i]);
  }
  GpiSetColor(hps, color);
  GpiBeginArea(hps, 0);
  GpiMove(hps, &points[count - 1]);
  GpiPolyLine(hps, count, points);
  GpiEndArea(hps);
}

VOID DrawSegmentDigit(HPS hps, const FigureBox *box, LONG thickness, LONG digit, LONG dimUnlit) {
  POINTL points[FIGURE_MAX_VERTICES];
  for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
    LONG count = SegmentVertices(box, thickness, segment, points);
    DrawSegment(hps, points, count, SegmentColor(SegmentLit(digit, segment), dimUnlit));
  }
}

VOID DrawBarMeter(HPS hps, const FigureBox *box, LONG litCount, LONG vertical, LONG dimUnlit) {
  POINTL points[FIGURE_MAX_VERTICES];
  for (LONG segment = 0; segment < BAR_SEGMENT_COUNT; segment++) {
    LONG count = BarSegmentVertices(box, segment, vertical, points);
    DrawSegment(hps, points, count, SegmentColor(segment < litCount, dimUnlit));
  }
}
