// A small reader of the FAT file system on a diskette image, for one question: which part
// of the file system, or which file or folder, does a sector lie in. It trusts nothing in
// the image: every field is checked, every chain and folder walk is bounded, and sectors
// that were lost (zeros in the image) are read from the FAT's other copy where it has one.
#pragma once

#include "os2.h"

#define FAT_OWNER_SIZE 128

// For each of count sectors (numbered from 0 at the boot sector), writes into owners[i] what
// holds it: "boot sector", "FAT", "root folder", a file's or folder's path such as
// "\GAMES\DOOM.EXE", "free space", ... `lost` and lostCount name the sectors that are zeros
// in the image because they could not be read (they may include the boot sector, whose
// block then comes from `fallback`, the block the drive reported). FALSE, with every owner
// empty, when the image holds no FAT file system that can be read.
BOOL FatSectorOwners(const BYTE *image, ULONG imageSize, const BIOSPARAMETERBLOCK *fallback,
                     const ULONG *lost, ULONG lostCount, const ULONG *sectors, ULONG count,
                     CHAR (*owners)[FAT_OWNER_SIZE]);
