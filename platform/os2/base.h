// Basic types, handles and parameter macros shared by every module of the stand-in.
// The program sees the platform's own names; widths follow the 32-bit platform, so
// ULONG and LONG are 32 bits even on a 64-bit host, while pointers keep the host's width.
#pragma once

#include <cstddef>
#include <cstdint>

#define APIENTRY
#define EXPENTRY

typedef void VOID;
typedef void *PVOID;
typedef char CHAR;
typedef CHAR *PCHAR;
typedef const CHAR *PCCH;
typedef CHAR *PSZ;
typedef const CHAR *PCSZ;
typedef unsigned char UCHAR;
typedef UCHAR *PUCHAR;
typedef unsigned char BYTE;
typedef BYTE *PBYTE;
typedef std::int16_t SHORT;
typedef SHORT *PSHORT;
typedef std::uint16_t USHORT;
typedef USHORT *PUSHORT;
typedef std::int32_t LONG;
typedef LONG *PLONG;
typedef std::uint32_t ULONG;
typedef ULONG *PULONG;
typedef ULONG BOOL;
typedef BOOL *PBOOL;
typedef ULONG APIRET;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

// Handles are 32-bit numbers that index the stand-in's own tables.
typedef ULONG LHANDLE;
typedef LHANDLE HFILE, *PHFILE;
typedef LHANDLE HMODULE, *PHMODULE;
typedef LHANDLE HAB, *PHAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND, *PHWND;
typedef LHANDLE HPS, *PHPS;
typedef LHANDLE HDC, *PHDC;
typedef LHANDLE HBITMAP, *PHBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HINI;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPROGRAM;
typedef ULONG TID, *PTID;
typedef ULONG PID;

typedef LONG COLOR;

// Message parameters and results are pointer-sized, as on the platform.
typedef void *MPARAM;
typedef MPARAM *PMPARAM;
typedef void *MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(std::uintptr_t)(ULONG)(h))
#define MPFROMLONG(l) ((MPARAM)(std::uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(std::uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(std::uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(std::uintptr_t)(mp))
#define LONGFROMMP(mp) ((ULONG)(std::uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(std::uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((std::uintptr_t)(mp)) >> 16))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMLONG(l) ((MRESULT)(std::uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(std::uintptr_t)(USHORT)(s))
#define LONGFROMMR(mr) ((ULONG)(std::uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(std::uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((std::uintptr_t)(mr)) >> 16))
#define MRFROM2SHORT(s1, s2) \
  ((MRESULT)(std::uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))

struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL *PPOINTL;

// A rectangle in PM's sense: bottom-left inclusive, top-right exclusive.
struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL *PRECTL;

struct SIZEL {
  LONG cx;
  LONG cy;
};
typedef SIZEL *PSIZEL;
