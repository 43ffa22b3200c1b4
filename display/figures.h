// The panel's figures: seven-segment digits and ten-segment bar meters, drawn with lines
// and areas into a presentation space whose colour table is in RGB mode.
#pragma once

#include "os2.h"

// Placement of a figure: left edge, bottom edge, width, height. For the side-by-side bar
// meter the fourth value is the y coordinate of the segments' far edge.
struct FigureBox {
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
};

#define SEGMENT_LIT 0x00FFFF  // cyan
#define SEGMENT_DIM 0x008080  // dark cyan, an unlit segment when dimUnlit is nonzero

// Segment indices in drawing order: e, d, c, b, a, f, g.
#define SEGMENT_E 0
#define SEGMENT_D 1
#define SEGMENT_C 2
#define SEGMENT_B 3
#define SEGMENT_A 4
#define SEGMENT_F 5
#define SEGMENT_G 6
#define SEGMENT_COUNT 7
#define BAR_SEGMENT_COUNT 10
#define FIGURE_MAX_VERTICES 6

// Fills points with the vertices P1..Pn of one segment of a digit (index in drawing order)
// and returns n: 4, or 6 for the middle segment.
LONG SegmentVertices(const FigureBox *box, LONG thickness, LONG segment, POINTL *points);
// TRUE when the segment (index in drawing order) is lit for digit; nothing is lit for a
// digit outside 0 to 9.
BOOL SegmentLit(LONG digit, LONG segment);
// Fills points with the four vertices of bar segment i (0 to 9) and returns 4.
LONG BarSegmentVertices(const FigureBox *box, LONG segment, LONG vertical, POINTL *points);

VOID DrawSegmentDigit(HPS hps, const FigureBox *box, LONG thickness, LONG digit, LONG dimUnlit);
VOID DrawBarMeter(HPS hps, const FigureBox *box, LONG litCount, LONG vertical, LONG dimUnlit);
