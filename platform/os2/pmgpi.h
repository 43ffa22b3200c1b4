// Presentation Manager graphics: device contexts, presentation spaces, colour tables,
// lines and areas, bitmaps, fonts and text, blits.
#pragma once

#include "os2/base.h"

typedef LHANDLE HMF;
typedef CHAR STR8[8];
typedef STR8 *PSTR8;

#define GPI_ERROR 0
#define GPI_OK 1
#define GPI_ALTERROR (-1)
#define GPI_HITS 2

// ---- Device contexts -----------------------------------------------------------------
#define OD_QUEUED 2
#define OD_DIRECT 5
#define OD_INFO 6
#define OD_METAFILE 7
#define OD_MEMORY 8
#define DEV_ERROR 0
#define DEV_OK 1
#define HDC_ERROR ((HDC)-1)

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PVOID pdopData, HDC hdcComp);
// Returns DEV_OK or DEV_ERROR, but for an OD_METAFILE context the handle of the finished metafile.
HMF DevCloseDC(HDC hdc);

#define CAPS_FAMILY 0
#define CAPS_IO_CAPS 1
#define CAPS_TECHNOLOGY 2
#define CAPS_DRIVER_VERSION 3
#define CAPS_HEIGHT 4
#define CAPS_WIDTH 5
#define CAPS_HEIGHT_IN_CHARS 6
#define CAPS_WIDTH_IN_CHARS 7
#define CAPS_VERTICAL_RESOLUTION 8
#define CAPS_HORIZONTAL_RESOLUTION 9
#define CAPS_CHAR_HEIGHT 10
#define CAPS_CHAR_WIDTH 11
#define CAPS_SMALL_CHAR_HEIGHT 12
#define CAPS_SMALL_CHAR_WIDTH 13
#define CAPS_COLORS 14
#define CAPS_COLOR_PLANES 15
#define CAPS_COLOR_BITCOUNT 16
#define CAPS_COLOR_TABLE_SUPPORT 17
#define CAPS_MOUSE_BUTTONS 18
#define CAPS_HORIZONTAL_FONT_RES 37
#define CAPS_VERTICAL_FONT_RES 38
// Fills alArray with lCount consecutive values from index lStart: CAPS_HEIGHT with a count of 2
// gives the height, then the width. The array must hold lCount LONGs.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

// ---- Presentation spaces -------------------------------------------------------------
#define PU_ARBITRARY 0x0004
#define PU_PELS 0x0008
// The page units are values of one field, not single flags: 0x000C is also PU_ARBITRARY | PU_PELS,
// so compare the whole field.
#define PU_LOMETRIC 0x000C
#define GPIF_DEFAULT 0
#define GPIT_NORMAL 0x0000
#define GPIT_MICRO 0x1000
#define GPIA_NOASSOC 0x0000
#define GPIA_ASSOC 0x4000

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
HDC GpiQueryDevice(HPS hps);

// ---- Colour --------------------------------------------------------------------------
#define LCOL_RESET 0x0001
#define LCOL_REALIZABLE 0x0002
#define LCOL_PURECOLOR 0x0004
#define LCOLF_DEFAULT 0
#define LCOLF_INDRGB 1
#define LCOLF_CONSECRGB 2
#define LCOLF_RGB 3
// LCOLF_INDRGB takes pairs of index and RGB value, with lCount counting LONGs (two colours make
// 4); LCOLF_CONSECRGB takes RGB values for the indices from lStart on. After LCOLF_RGB a colour is
// itself 0x00RRGGBB, no longer an index.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);

// ---- Lines and areas -----------------------------------------------------------------
BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
// Starts at the current position, so four points draw four lines, and leaves the position at the
// last point.
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
#define BA_NOBOUNDARY 0x0000
#define BA_BOUNDARY 0x0001
#define BA_ALTERNATE 0x0000
#define BA_WINDING 0x0002
BOOL GpiBeginArea(HPS hps, ULONG flOptions);
LONG GpiEndArea(HPS hps);
#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3
// The box runs from the current position to pptlPoint, the opposite corner. DRO_OUTLINEFILL is the
// other two controls combined (1 | 2 = 3).
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);

// ---- Bitmaps -------------------------------------------------------------------------
struct BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
};
typedef BITMAPINFOHEADER *PBITMAPINFOHEADER;

struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
};
typedef BITMAPINFOHEADER2 *PBITMAPINFOHEADER2;
static_assert(sizeof(BITMAPINFOHEADER2) == 64, "the long bitmap header is 64 bytes");

struct RGB2 {
  // Blue comes first, so on a little-endian machine the four bytes read as a LONG give 0x00RRGGBB
  // when fcOptions is 0.
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
};
// The long header followed by the colour table.
struct BITMAPINFO2 : BITMAPINFOHEADER2 {
  // Declared with one entry; 16 colours need 64 + 16 * 4 = 128 bytes from the caller.
  RGB2 argbColor[1];
};
typedef BITMAPINFO2 *PBITMAPINFO2;

#define CBM_INIT 0x0004
#define HBM_ERROR ((HBITMAP)-1)
// pbInitData is read with CBM_INIT. Its rows run bottom to top, padded to 4 bytes: 10 pels at 24
// bits are 30 bytes, stored as 32.
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
// Returns the bitmap selected before, 0 for none, which is why HBM_ERROR is -1. Deselect a bitmap
// before GpiDeleteBitmap, which fails while a device context holds it.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);

// The codes are truth tables over pattern 0xF0, source 0xCC and target 0xAA: SRCPAINT is 0xCC |
// 0xAA = 0xEE, SRCAND 0xCC & 0xAA = 0x88, SRCINVERT 0xCC ^ 0xAA = 0x66.
#define ROP_SRCCOPY 0x00CC
#define ROP_SRCPAINT 0x00EE
#define ROP_SRCAND 0x0088
#define ROP_SRCINVERT 0x0066
#define ROP_PATCOPY 0x00F0
#define ROP_ZERO 0x0000
#define ROP_ONE 0x00FF
#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2
// aptlPoints holds the target's lower left and upper right corners, then the source's; with three
// points the source takes the target's size and nothing is stretched. The BBO_* choice matters
// when the picture shrinks.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

// ---- Fonts and text ------------------------------------------------------------------
#define FACESIZE 32

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
};

struct FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  // Counted from sFirstChar: 32 and 223 mean that the last code point is 255.
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  // In tenths of a point: 120 is 12 points.
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
};
typedef FONTMETRICS *PFONTMETRICS;
static_assert(sizeof(FONTMETRICS) == 228, "a font metrics record is 228 bytes");

#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x8000

struct FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  // A nonzero value taken from FONTMETRICS.lMatch, with the same face name, asks for that very
  // font; 0 leaves the choice to the nearest match.
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
};
typedef FATTRS *PFATTRS;
static_assert(sizeof(FATTRS) == 56, "font attributes are 56 bytes");

#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0010

#define QF_PUBLIC 0x0001
#define QF_PRIVATE 0x0002
#define QF_NO_GENERIC 0x0004
#define QF_NO_DEVICE 0x0008

#define FONT_DEFAULT 1
#define FONT_MATCH 2
#define LCID_DEFAULT 0

// plReqFonts goes in as the room in afmMetrics and comes out as the number filled in; the result
// is how many fonts did not fit. Asking for 0 first gives the count to allocate.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics);
// FONT_DEFAULT is nonzero too, so compare with FONT_MATCH to learn whether the wanted font was
// found. Text uses it once GpiSetCharSet selects lLcid.
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
LONG GpiQueryCharSet(HPS hps);
// Select LCID_DEFAULT first: an id cannot be deleted while it is the current one.
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString);
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
// The points are relative to the string's start on the baseline. TXTBOX_CONCAT is where a
// following string would begin, and needs lCount2 of TXTBOX_COUNT.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);
