// fuzz-sources: engine/fat_reader.cpp
// The FAT reader on any bytes: a diskette image of any size and content, a parameter block
// and a list of lost sectors taken from the input. It must never read outside the image,
// never loop without end, and leave every owner a terminated text of its buffer's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/fat_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < sizeof(BIOSPARAMETERBLOCK) + 4) return 0;
  BIOSPARAMETERBLOCK fallback;
  std::memcpy(&fallback, data, sizeof fallback);
  data += sizeof fallback;
  size -= sizeof fallback;
  // Four bytes choose the sectors asked about and lost: each bit of them one of the first
  // 32, plus the last sector of the image.
  std::uint32_t picks;
  std::memcpy(&picks, data, 4);
  data += 4;
  size -= 4;

  // Half of the runs lay the bytes over a small valid FAT12 volume, so that mutations reach
  // the folder walk; the others hand over the bytes as they are, in a buffer of their size.
  std::vector<BYTE> image(data, data + size);
  if (picks & 0x80000000u) {
    static const BYTE boot[] = {0xEB, 0x3C, 0x90, 'M',  'T',  'O',  'O',  'L',  'S',  ' ',  ' ',  0x00,
                                0x02, 0x01, 0x01, 0x00, 0x02, 0x10, 0x00, 0x40, 0x00, 0xF8, 0x01, 0x00};
    std::vector<BYTE> volume(64 * 512);
    std::memcpy(volume.data(), boot, sizeof boot);
    volume[512] = 0xF8, volume[513] = 0xFF, volume[514] = 0xFF;
    volume[1024] = 0xF8, volume[1025] = 0xFF, volume[1026] = 0xFF;
    for (std::size_t i = 0; i < size && i < volume.size(); ++i) volume[(i * 7919) % volume.size()] ^= data[i];
    image = volume;
  }
  ULONG sectors = ULONG(image.size() / 512);
  std::vector<ULONG> asked, lost;
  for (ULONG bit = 0; bit < 31; ++bit) {
    if (picks & (1u << bit)) asked.push_back(bit);
    if (picks & (1u << bit) && bit % 3 == 0) lost.push_back(bit);
  }
  if (sectors > 0) asked.push_back(sectors - 1);
  asked.push_back(sectors + 5);  // a sector past the image's end

  std::vector<CHAR> owners(asked.size() * FAT_OWNER_SIZE, 'x');
  // An exact-size copy, so that AddressSanitizer sees a read past the image's end.
  BYTE *exact = (BYTE *)std::malloc(image.size() ? image.size() : 1);
  if (!image.empty()) std::memcpy(exact, image.data(), image.size());
  FatSectorOwners(exact, ULONG(image.size()), &fallback, lost.data(), ULONG(lost.size()), asked.data(),
                  ULONG(asked.size()), (CHAR(*)[FAT_OWNER_SIZE])owners.data());
  std::free(exact);
  for (std::size_t i = 0; i < asked.size(); ++i)
    if (std::memchr(owners.data() + i * FAT_OWNER_SIZE, 0, FAT_OWNER_SIZE) == nullptr) std::abort();
  return 0;
}
