// Direct manipulation: files dragged from another program onto a window. The window under
// the pointer is sent DM_DRAGOVER as the drag moves over it (its answer tells the source
// whether a drop would be taken), DM_DRAGLEAVE when the drag leaves it or a drop it
// refused is made, and DM_DROP when one it took is. mp1 of each is the drag's DRAGINFO,
// valid while the message is handled.
#pragma once

#include "os2/base.h"

typedef LHANDLE HSTR;

#define DM_DRAGLEAVE 0x032D
#define DM_DRAGOVER 0x032E  // mp2 the pointer (desktop coordinates); returns MRFROM2SHORT(DOR_*, DO_*)
#define DM_DROP 0x032F

// DM_DRAGOVER's answer.
#define DOR_NODROP 0x0000
#define DOR_DROP 0x0001
#define DOR_NODROPOP 0x0002
#define DOR_NEVERDROP 0x0003

// Operations.
#define DO_DEFAULT 0xBFFE
#define DO_UNKNOWN 0xBFFF
#define DO_COPY 0x0010
#define DO_MOVE 0x0020
#define DO_LINK 0x0018

// An item's control flags.
#define DC_CONTAINER 0x0008  // the item is a folder
#define DC_REMOTE 0x0010

struct DRAGITEM {
  HWND hwndItem;
  ULONG ulItemID;
  HSTR hstrType;           // "DRT_UNKNOWN"
  HSTR hstrRMF;            // "<DRM_OS2FILE,DRF_UNKNOWN>"
  HSTR hstrContainerName;  // the folder, ending in '/'
  HSTR hstrSourceName;     // the file's name in it
  HSTR hstrTargetName;
  SHORT cxOffset;
  SHORT cyOffset;
  USHORT fsControl;       // DC_*
  USHORT fsSupportedOps;  // DO_COPY
};
typedef DRAGITEM *PDRAGITEM;

struct DRAGINFO {
  ULONG cbDraginfo;
  USHORT cbDragitem;
  USHORT usOperation;  // DO_DEFAULT
  HWND hwndSource;     // NULLHANDLE: another program
  SHORT xDrop;         // the pointer, desktop coordinates
  SHORT yDrop;
  USHORT cditem;
  USHORT usReserved;
};
typedef DRAGINFO *PDRAGINFO;

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG ulIndex);
// Copies at most cbBuffer - 1 bytes and a NUL; the length copied, 0 for an unknown handle.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);
