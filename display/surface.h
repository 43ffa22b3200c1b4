// The panel's off-screen surface, on which every paint composes the whole panel before
// copying the invalid part to the screen, and the table of display fonts.
#pragma once

#include "os2.h"

#define SURFACE_WIDTH 500
#define SURFACE_HEIGHT 200

// Created once by CreateDisplaySurface; the teardown destroys hpsMem, closes hdcMem and
// deletes hbmMem, in that order.
extern HDC hdcMem;
extern HPS hpsMem;
extern HBITMAP hbmMem;

#define FONT_FACE_COUNT 4
#define FONT_SIZE_COUNT 6
#define FONT_FACE_HELV 2
#define FONT_SIZE_8 0

extern PCSZ fontFaces[FONT_FACE_COUNT];
extern SHORT fontSizes[FONT_SIZE_COUNT];  // decipoints
// The lMatch of the raster font of each face and size at the display's font resolution,
// 0 where there is none.
extern LONG fontMatch[FONT_FACE_COUNT][FONT_SIZE_COUNT];
extern FATTRS fontAttrs;

// TRUE when the font table was filled.
BOOL CreateDisplaySurface(VOID);
BOOL QueryDisplayFonts(HPS hps);
// What GpiCreateLogFont returns, or 0 when the table has no font for face and size.
LONG CreateDisplayFont(HPS hps, LONG lcid, USHORT face, USHORT size, USHORT selection);
