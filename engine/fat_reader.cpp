// The FAT reader; see fat_reader.h. FAT12 and FAT16 only: a diskette has no other.
#include "engine/fat_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define DIR_ENTRY_SIZE 32
#define MAX_FOLDER_DEPTH 16
#define FAT12_LIMIT 4085
#define FAT16_LIMIT 65525
#define ATTR_VOLUME 0x08
#define ATTR_FOLDER 0x10
#define ATTR_LONG_NAME 0x0F

// Where the parts of the file system lie, in sectors from the boot sector.
struct FATVOLUME {
  const BYTE *image;
  ULONG imageSectors;  // whole sectors in the image
  ULONG bytesPerSector;
  ULONG sectorsPerCluster;
  ULONG reserved;
  ULONG fats;
  ULONG sectorsPerFat;
  ULONG rootStart;
  ULONG rootSectors;
  ULONG dataStart;
  ULONG clusters;  // data clusters, numbered 2 .. clusters + 1
  BOOL fat12;
  BYTE *fat;   // the first FAT, its lost sectors taken from another copy
  BYTE *seen;  // clusters already reached by the folder walk
  const ULONG *lost;
  ULONG lostCount;
};

// The question being answered: the sectors, and the owners found so far.
struct FATQUERY {
  const ULONG *sectors;
  ULONG count;
  CHAR (*owners)[FAT_OWNER_SIZE];
};

static ULONG Get16(const BYTE *p) { return (ULONG)p[0] | (ULONG)p[1] << 8; }
static ULONG Get32(const BYTE *p) { return Get16(p) | Get16(p + 2) << 16; }

static BOOL IsLost(const FATVOLUME *v, ULONG sector) {
  for (ULONG i = 0; i < v->lostCount; i++)
    if (v->lost[i] == sector) return TRUE;
  return FALSE;
}

static const BYTE *SectorAt(const FATVOLUME *v, ULONG sector) {
  if (sector >= v->imageSectors) return nullptr;
  return v->image + (ULONG)sector * v->bytesPerSector;
}

static BOOL PowerOfTwo(ULONG n) { return n != 0 && (n & (n - 1)) == 0; }

// The layout from a boot sector's fields (or the drive's block); FALSE when they do not
// describe a FAT volume that fits in the image.
static BOOL TakeLayout(FATVOLUME *v, ULONG imageSize, ULONG bytesPerSector, ULONG perCluster, ULONG reserved,
                       ULONG fats, ULONG rootEntries, ULONG totalSectors, ULONG perFat) {
  if (bytesPerSector < 128 || bytesPerSector > 4096 || !PowerOfTwo(bytesPerSector)) return FALSE;
  if (!PowerOfTwo(perCluster) || perCluster > 128) return FALSE;
  if (reserved == 0 || fats == 0 || fats > 4 || rootEntries == 0 || perFat == 0) return FALSE;
  v->bytesPerSector = bytesPerSector;
  v->sectorsPerCluster = perCluster;
  v->reserved = reserved;
  v->fats = fats;
  v->sectorsPerFat = perFat;
  v->imageSectors = imageSize / bytesPerSector;
  if (totalSectors == 0 || totalSectors > v->imageSectors) totalSectors = v->imageSectors;
  v->rootStart = reserved + fats * perFat;
  v->rootSectors = (rootEntries * DIR_ENTRY_SIZE + bytesPerSector - 1) / bytesPerSector;
  v->dataStart = v->rootStart + v->rootSectors;
  if (v->dataStart >= totalSectors) return FALSE;
  v->clusters = (totalSectors - v->dataStart) / perCluster;
  if (v->clusters == 0 || v->clusters >= FAT16_LIMIT) return FALSE;
  v->fat12 = v->clusters < FAT12_LIMIT;
  // The FAT must have an entry for every cluster.
  ULONG fatBytes = perFat * bytesPerSector;
  ULONG needed = v->fat12 ? (v->clusters + 2) * 3 / 2 + 1 : (v->clusters + 2) * 2;
  return fatBytes >= needed;
}

static BOOL LayoutFromBootSector(FATVOLUME *v, ULONG imageSize) {
  const BYTE *b = v->image;
  if (imageSize < 512) return FALSE;
  ULONG total = Get16(b + 19);
  if (total == 0) total = Get32(b + 32);
  return TakeLayout(v, imageSize, Get16(b + 11), b[13], Get16(b + 14), b[16], Get16(b + 17), total,
                    Get16(b + 22));
}

static BOOL LayoutFromBlock(FATVOLUME *v, ULONG imageSize, const BIOSPARAMETERBLOCK *p) {
  if (p == nullptr) return FALSE;
  ULONG total = p->cSectors ? p->cSectors : p->cLargeSectors;
  return TakeLayout(v, imageSize, p->usBytesPerSector, p->bSectorsPerCluster, p->usReservedSectors, p->cFATs,
                    p->cRootEntries, total, p->usSectorsPerFAT);
}

// The first FAT as it should read: each of its lost sectors from the first copy that has it.
static BOOL AssembleFat(FATVOLUME *v) {
  ULONG bytes = v->sectorsPerFat * v->bytesPerSector;
  v->fat = (BYTE *)std::calloc(bytes, 1);
  if (v->fat == nullptr) return FALSE;
  for (ULONG s = 0; s < v->sectorsPerFat; s++) {
    for (ULONG copy = 0; copy < v->fats; copy++) {
      ULONG sector = v->reserved + copy * v->sectorsPerFat + s;
      const BYTE *data = SectorAt(v, sector);
      if (data == nullptr || IsLost(v, sector)) continue;
      std::memcpy(v->fat + s * v->bytesPerSector, data, v->bytesPerSector);
      break;
    }
  }
  return TRUE;
}

static ULONG FatEntry(const FATVOLUME *v, ULONG cluster) {
  if (v->fat12) {
    ULONG at = cluster * 3 / 2;
    ULONG pair = Get16(v->fat + at);
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
  }
  return Get16(v->fat + cluster * 2);
}

static BOOL DataCluster(const FATVOLUME *v, ULONG cluster) {
  return cluster >= 2 && cluster < v->clusters + 2;
}

// The cluster after `cluster` in its chain, or 0 at the end (or where the chain breaks).
static ULONG NextCluster(const FATVOLUME *v, ULONG cluster) {
  ULONG next = FatEntry(v, cluster);
  return DataCluster(v, next) ? next : 0;
}

static VOID SetOwner(CHAR *owner, PCSZ text) { std::snprintf(owner, FAT_OWNER_SIZE, "%s", text); }

// Names every asked-for sector of the cluster after `path`.
static VOID ClaimCluster(const FATVOLUME *v, FATQUERY *q, ULONG cluster, PCSZ path, BOOL folder) {
  ULONG first = v->dataStart + (cluster - 2) * v->sectorsPerCluster;
  for (ULONG i = 0; i < q->count; i++) {
    if (q->sectors[i] < first || q->sectors[i] >= first + v->sectorsPerCluster) continue;
    SetOwner(q->owners[i], path);
    // A path too long for the owner's text is cut short, the note included.
    if (folder) std::strncat(q->owners[i], " (folder)", FAT_OWNER_SIZE - 1 - std::strlen(q->owners[i]));
  }
}

// An entry's 8.3 name as "NAME.EXT", with bytes that are no printable ASCII shown as '?'.
static VOID EntryName(const BYTE *entry, CHAR name[13]) {
  ULONG n = 0;
  for (ULONG i = 0; i < 8 && entry[i] != ' '; i++) name[n++] = (CHAR)entry[i];
  if (n > 0 && entry[0] == 0x05) name[0] = (CHAR)0xE5;
  if (entry[8] != ' ') {
    name[n++] = '.';
    for (ULONG i = 8; i < 11 && entry[i] != ' '; i++) name[n++] = (CHAR)entry[i];
  }
  name[n] = 0;
  for (ULONG i = 0; i < n; i++)
    if ((BYTE)name[i] < 0x20 || (BYTE)name[i] > 0x7E) name[i] = '?';
}

static VOID WalkFolder(const FATVOLUME *v, FATQUERY *q, ULONG firstCluster, PCSZ path, ULONG depth);

// Follows a file's or folder's chain, naming its sectors; a folder's entries are walked too.
static VOID WalkChain(const FATVOLUME *v, FATQUERY *q, ULONG cluster, PCSZ path, BOOL folder) {
  for (ULONG steps = 0; DataCluster(v, cluster) && !v->seen[cluster] && steps < v->clusters; steps++) {
    v->seen[cluster] = 1;
    ClaimCluster(v, q, cluster, path, folder);
    cluster = NextCluster(v, cluster);
  }
}

// One folder entry: a file or a subfolder, named and followed.
static VOID WalkEntry(const FATVOLUME *v, FATQUERY *q, const BYTE *entry, PCSZ path, ULONG depth) {
  BYTE attr = entry[11];
  if ((attr & ATTR_LONG_NAME) == ATTR_LONG_NAME || (attr & ATTR_VOLUME)) return;
  if (entry[0] == '.') return;  // "." and ".." name folders walked elsewhere
  CHAR name[13];
  EntryName(entry, name);
  CHAR full[FAT_OWNER_SIZE];
  std::snprintf(full, sizeof full, "%s\\%s", path, name);
  ULONG cluster = Get16(entry + 26);
  if (!(attr & ATTR_FOLDER)) {
    WalkChain(v, q, cluster, full, FALSE);
    return;
  }
  if (depth < MAX_FOLDER_DEPTH && DataCluster(v, cluster) && !v->seen[cluster])
    WalkFolder(v, q, cluster, full, depth + 1);
}

// The entries of `count` sectors of a folder from `sector` on; FALSE at its end marker.
static BOOL WalkEntries(const FATVOLUME *v, FATQUERY *q, ULONG sector, ULONG count, PCSZ path, ULONG depth) {
  for (ULONG s = 0; s < count; s++) {
    const BYTE *data = SectorAt(v, sector + s);
    if (data == nullptr) return FALSE;
    if (IsLost(v, sector + s)) continue;  // zeros, not the folder's end
    for (ULONG at = 0; at + DIR_ENTRY_SIZE <= v->bytesPerSector; at += DIR_ENTRY_SIZE) {
      const BYTE *entry = data + at;
      if (entry[0] == 0) return FALSE;
      if (entry[0] == 0xE5) continue;
      WalkEntry(v, q, entry, path, depth);
    }
  }
  return TRUE;
}

// A subfolder: its own clusters named, then its entries walked, cluster by cluster.
static VOID WalkFolder(const FATVOLUME *v, FATQUERY *q, ULONG cluster, PCSZ path, ULONG depth) {
  for (ULONG steps = 0; DataCluster(v, cluster) && !v->seen[cluster] && steps < v->clusters; steps++) {
    v->seen[cluster] = 1;
    ClaimCluster(v, q, cluster, path, TRUE);
    ULONG first = v->dataStart + (cluster - 2) * v->sectorsPerCluster;
    ULONG next = NextCluster(v, cluster);
    if (!WalkEntries(v, q, first, v->sectorsPerCluster, path, depth)) {
      WalkChain(v, q, next, path, TRUE);  // the rest of the chain is still the folder's
      return;
    }
    cluster = next;
  }
}

// What a sector that no file or folder claimed is.
static VOID NameUnclaimed(const FATVOLUME *v, ULONG sector, CHAR *owner) {
  if (sector == 0) return SetOwner(owner, "boot sector");
  if (sector < v->reserved) return SetOwner(owner, "reserved sectors");
  if (sector < v->reserved + v->sectorsPerFat) return SetOwner(owner, "FAT");
  if (sector < v->rootStart) return SetOwner(owner, "FAT (copy)");
  if (sector < v->dataStart) return SetOwner(owner, "root folder");
  ULONG cluster = (sector - v->dataStart) / v->sectorsPerCluster + 2;
  if (!DataCluster(v, cluster)) return SetOwner(owner, "past the file system");
  ULONG entry = FatEntry(v, cluster);
  ULONG badMark = v->fat12 ? 0xFF7 : 0xFFF7;
  if (entry == 0) return SetOwner(owner, "free space");
  if (entry == badMark) return SetOwner(owner, "marked bad");
  SetOwner(owner, "space of no file");
}

BOOL FatSectorOwners(const BYTE *image, ULONG imageSize, const BIOSPARAMETERBLOCK *fallback,
                     const ULONG *lost, ULONG lostCount, const ULONG *sectors, ULONG count,
                     CHAR (*owners)[FAT_OWNER_SIZE]) {
  for (ULONG i = 0; i < count; i++) owners[i][0] = 0;
  if (image == nullptr) return FALSE;
  FATVOLUME v;
  std::memset(&v, 0, sizeof v);
  v.image = image;
  v.lost = lost;
  v.lostCount = lost ? lostCount : 0;
  BOOL bootLost = IsLost(&v, 0);
  if (!(bootLost ? LayoutFromBlock(&v, imageSize, fallback) : LayoutFromBootSector(&v, imageSize)))
    return FALSE;
  v.seen = (BYTE *)std::calloc(v.clusters + 2, 1);
  if (v.seen == nullptr || !AssembleFat(&v)) {
    std::free(v.seen);
    return FALSE;
  }
  FATQUERY q = {sectors, count, owners};
  if (!IsLost(&v, v.reserved)) {
    // A FAT whose first byte is not the media byte belongs to no FAT volume.
    BYTE media = bootLost ? fallback->bMedia : image[21];
    if (v.fat[0] != media) {
      std::free(v.fat);
      std::free(v.seen);
      return FALSE;
    }
  }
  WalkEntries(&v, &q, v.rootStart, v.rootSectors, "", 0);
  for (ULONG i = 0; i < count; i++)
    if (owners[i][0] == 0) NameUnclaimed(&v, sectors[i], owners[i]);
  std::free(v.fat);
  std::free(v.seen);
  return TRUE;
}
