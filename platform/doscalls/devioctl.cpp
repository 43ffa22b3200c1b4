// DosDevIOCtl, category IOCTL_DISK: lock, unlock, the medium's parameter block, and reading,
// writing, verifying and formatting a track. The packets are checked here and turned into
// the calls of the drive interface; nothing is read or written outside the medium and the
// caller's packets.
#include <cstring>

#include "doscalls/drives/handles.h"
#include "doscalls/drives/reasons.h"
#include "os2.h"

namespace {

using drives::Extent;

constexpr ULONG kHeaderBytes = 9;  // TRACKLAYOUT and TRACKFORMAT before their tables
// No diskette has more sectors a track; table entries past this are never looked at.
constexpr unsigned kMaxTableEntries = 63;

bool ValidSectorSize(unsigned bytes) { return bytes == 128 || bytes == 256 || bytes == 512 || bytes == 1024; }

APIRET LockOrUnlock(drives::OpenDrive &open, bool lock, PVOID pParams, ULONG cbParm) {
  if (!pParams || cbParm < 1 || *static_cast<const BYTE *>(pParams) != 0) return ERROR_INVALID_PARAMETER;
  open.locked = lock;
  return NO_ERROR;
}

APIRET GetDeviceParams(drives::OpenDrive &open, PVOID pParams, ULONG cbParm, PVOID pData, ULONG cbData,
                       PULONG pcbData) {
  // 1 asks for the medium now in the drive; 0 for the drive's recommended block, which for
  // these drives is that of the medium too.
  if (!pParams || cbParm < 1 || *static_cast<const BYTE *>(pParams) > 1) return ERROR_INVALID_PARAMETER;
  if (!pData || cbData < sizeof(BIOSPARAMETERBLOCK)) return ERROR_INVALID_PARAMETER;
  BIOSPARAMETERBLOCK block{};
  if (APIRET rc = open.drive->QueryMedium(&block)) return rc;
  std::memcpy(pData, &block, sizeof block);
  if (pcbData) *pcbData = sizeof block;
  return NO_ERROR;
}

// A track request: the layout's sectors from usFirstSector on, cSectors of them, split into
// runs of consecutive sector numbers, each one call of the drive.
APIRET TrackRequest(drives::OpenDrive &open, ULONG function, PVOID pParams, ULONG cbParm, PVOID pData,
                    ULONG cbData, PULONG pcbData) {
  if (!pParams || cbParm < sizeof(TRACKLAYOUT)) return ERROR_INVALID_PARAMETER;
  const auto *layout = static_cast<const TRACKLAYOUT *>(pParams);
  const BYTE command = layout->bCommand;
  const unsigned first = layout->usFirstSector, count = layout->cSectors;
  if (command > 1 || count == 0 || first + count > kMaxTableEntries) return ERROR_INVALID_PARAMETER;
  // The caller allocates kHeaderBytes + 4 * entries; its stated length covers only the first.
  const auto *table = reinterpret_cast<const BYTE *>(layout) + kHeaderBytes;
  auto entry = [&](unsigned i) {
    TRACKLAYOUTENTRY e;
    std::memcpy(&e, table + 4 * i, sizeof e);
    return e;
  };
  ULONG need = 0;
  for (unsigned i = first; i < first + count; ++i) {
    TRACKLAYOUTENTRY e = entry(i);
    if (!ValidSectorSize(e.usSectorSize)) return ERROR_INVALID_PARAMETER;
    need += e.usSectorSize;
  }
  if (!pData || cbData < need) return ERROR_INVALID_PARAMETER;
  if (function != DSK_READTRACK && function != DSK_VERIFYTRACK && !open.writeAccess)
    return ERROR_ACCESS_DENIED;

  auto *data = static_cast<BYTE *>(pData);
  ULONG done = 0;
  for (unsigned i = first; i < first + count;) {
    TRACKLAYOUTENTRY e = entry(i);
    Extent run{layout->usCylinder, layout->usHead, e.usSectorNumber, 1, e.usSectorSize};
    for (++i; i < first + count; ++i) {
      TRACKLAYOUTENTRY next = entry(i);
      if (next.usSectorSize != run.sectorBytes || next.usSectorNumber != run.firstSector + run.count) break;
      ++run.count;
    }
    APIRET rc = function == DSK_READTRACK    ? open.drive->Read(run, data + done)
                : function == DSK_WRITETRACK ? open.drive->Write(run, data + done)
                                             : open.drive->Verify(run, data + done);
    if (rc) return rc;
    done += run.Bytes();
  }
  if (pcbData) *pcbData = done;
  return NO_ERROR;
}

// The ID fields must describe a track the drive can make: sectors 1 to n of one size, in
// any order, on the cylinder and head the packet names.
APIRET FormatVerify(drives::OpenDrive &open, PVOID pParams, ULONG cbParm, PVOID pData, ULONG cbData) {
  if (!pParams || cbParm < sizeof(TRACKFORMAT)) return ERROR_INVALID_PARAMETER;
  const auto *format = static_cast<const TRACKFORMAT *>(pParams);
  const unsigned count = format->cSectors;
  if (format->bCommand > 1 || count == 0 || count > kMaxTableEntries || format->usHead > 1)
    return ERROR_INVALID_PARAMETER;
  if (pData) {
    const auto *zero = static_cast<const BYTE *>(pData);
    for (ULONG i = 0; i < cbData && i < 4; ++i)
      if (zero[i] != 0) return ERROR_INVALID_PARAMETER;
  }
  if (!open.writeAccess) return ERROR_ACCESS_DENIED;
  if (format->usCylinder >= drives::kMaxCylinders) return ERROR_SEEK;

  const auto *table = reinterpret_cast<const BYTE *>(format) + kHeaderBytes;
  bool seen[kMaxTableEntries + 1] = {};
  BYTE sizeCode = table[3];
  for (unsigned i = 0; i < count; ++i) {
    FORMATTABLEENTRY e;
    std::memcpy(&e, table + 4 * i, sizeof e);
    if (e.bBytesSector > 3) return ERROR_INVALID_PARAMETER;
    if (e.bCylinder != BYTE(format->usCylinder) || e.bHead != BYTE(format->usHead) ||
        e.bBytesSector != sizeCode || e.idSector < 1 || e.idSector > count || seen[e.idSector])
      return ERROR_FORMAT_LAYOUT;
    seen[e.idSector] = true;
  }
  drives::TrackShape shape{format->usCylinder, format->usHead, std::uint16_t(count),
                           drives::SectorBytesOfCode(sizeCode)};
  drives::TakeReasonDetails();
  APIRET rc = open.drive->Format(shape);
  if (rc == ERROR_FORMAT_CAPACITIES) drives::NoteReason(open.letter, rc, drives::TakeReasonDetails());
  return rc;
}

}  // namespace

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen) {
  std::shared_ptr<drives::OpenDrive> open = drives::FindOpenDrive(hDevice);
  if (!open) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  std::lock_guard lock(open->mutex);
  switch (function) {
    case DSK_LOCKDRIVE:
    case DSK_UNLOCKDRIVE:
      return LockOrUnlock(*open, function == DSK_LOCKDRIVE, pParams, cbParmLenMax);
    case DSK_GETDEVICEPARAMS:
      return GetDeviceParams(*open, pParams, cbParmLenMax, pData, cbDataLenMax, pcbDataLen);
    case DSK_READTRACK:
    case DSK_WRITETRACK:
    case DSK_VERIFYTRACK:
      return TrackRequest(*open, function, pParams, cbParmLenMax, pData, cbDataLenMax, pcbDataLen);
    case DSK_FORMATVERIFY:
      return FormatVerify(*open, pParams, cbParmLenMax, pData, cbDataLenMax);
    case DSK_RECALIBRATE:
      if (!pParams || cbParmLenMax < 1 || *static_cast<const BYTE *>(pParams) != 0)
        return ERROR_INVALID_PARAMETER;
      return open->drive->Recalibrate();
    case DSK_MEDIUMID: {
      if (!pParams || cbParmLenMax < 1 || *static_cast<const BYTE *>(pParams) != 0)
        return ERROR_INVALID_PARAMETER;
      if (!pData || cbDataLenMax < MEDIUM_ID_SIZE) return ERROR_INVALID_PARAMETER;
      drives::MediumId id{};
      if (APIRET rc = open->drive->Identity(&id)) return rc;
      std::memcpy(pData, id.bytes, MEDIUM_ID_SIZE);
      if (pcbDataLen) *pcbDataLen = MEDIUM_ID_SIZE;
      return NO_ERROR;
    }
    default:
      return ERROR_INVALID_FUNCTION;
  }
}
