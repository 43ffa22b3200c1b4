// fuzz-sources: platform/doscalls/drives/geometry.cpp
// The boot sector and size detection of image drives, on any bytes and any file size: it
// must never read past the bytes it is given, and every block it accepts must describe a
// medium the track walk can cover (non-zero sectors and heads, whole cylinders, no more
// than an image may hold).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "doscalls/drives/geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t fileBytes;
  std::memcpy(&fileBytes, data, 4);
  data += 4;
  size -= 4;
  // Half of the runs take a standard size, so that the size table is reached too.
  std::size_t count = 0;
  const drives::StandardFormat *formats = drives::StandardFormats(&count);
  if (fileBytes & 1) fileBytes = std::uint32_t(formats[(fileBytes >> 1) % count].Bytes());

  // Half of the runs lay the bytes over a valid 1.44M boot sector, so that mutations explore
  // the near-valid blocks; the others hand over the bytes as they are.
  std::uint8_t sector[512] = {0xEB, 0x3C, 0x90, 'Z',  'A',  'R',  'V',  'I',  'X',  ' ',
                              ' ',  0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40,
                              0x0B, 0xF0, 0x09, 0x00, 0x12, 0x00, 0x02, 0x00};
  const std::uint8_t *head = data;
  if (fileBytes & 2) {
    for (std::size_t i = 0; i < size && i < sizeof sector; ++i) sector[i] ^= data[i];
    head = sector;
    size = sizeof sector;
  }
  BIOSPARAMETERBLOCK block;
  drives::ImageKind kind = drives::ClassifyImage(head, size, fileBytes, &block);
  if (kind != drives::ImageKind::Diskette) return 0;
  drives::Geometry g = drives::GeometryOfBlock(block);
  if (!g.Valid() || g.cylinders == 0) std::abort();
  if (std::uint32_t{g.cylinders} * g.heads * g.sectorsPerTrack != g.totalSectors) std::abort();
  if (g.MediumBytes() > drives::kMaxImageBytes) std::abort();
  if (block.usBytesPerSector != 128 && block.usBytesPerSector != 256 && block.usBytesPerSector != 512 &&
      block.usBytesPerSector != 1024)
    std::abort();
  if (block.cHeads > 2 || block.cHiddenSectors != 0 || block.cLargeSectors != 0) std::abort();
  if (drives::BlockFromGeometry(g).cSectors != block.cSectors) std::abort();
  return 0;
}
