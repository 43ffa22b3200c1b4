// DosAllocMem and DosFreeMem: committed, zero-filled, page-aligned memory that is freed
// whole, and the requests the stand-in refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "os2.h"

// Allocates memory with DosAllocMem, uses it, and frees it with DosFreeMem, then tries requests
// that both calls must refuse. A block is freed by its base address and just once; a second free,
// a foreign address or one inside the block gives ERROR_INVALID_PARAMETER.
TEST(Memory, CommittedMemoryIsZeroFilledWritableAndFreedOnce) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 100000, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), 0u);
  auto *bytes = static_cast<unsigned char *>(p);
  EXPECT_EQ(bytes[0], 0);
  // The last byte asked for; 100000 is no multiple of a 4096-byte page.
  EXPECT_EQ(bytes[99999], 0);
  std::memset(bytes, 0xA5, 100000);
  EXPECT_EQ(bytes[54321], 0xA5);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_PARAMETER);  // already freed
}

TEST(Memory, RefusedRequests) {
  struct Case {
    const char *name;
    ULONG bytes, flags;
    bool nullOut;
  } cases[] = {
      {"no bytes", 0, PAG_COMMIT | PAG_WRITE, false},
      {"reserved, not committed", 4096, PAG_READ | PAG_WRITE, false},
      {"committed without access", 4096, PAG_COMMIT, false},
      {"an unknown flag", 4096, PAG_COMMIT | PAG_WRITE | 0x100000, false},
      {"nowhere to put the address", 4096, PAG_COMMIT | PAG_WRITE, true},
  };
  for (const Case &c : cases) {
    PVOID p = nullptr;
    EXPECT_EQ(DosAllocMem(c.nullOut ? nullptr : &p, c.bytes, c.flags), ERROR_INVALID_PARAMETER) << c.name;
    // A refused request leaves the caller's pointer as it was.
    EXPECT_EQ(p, nullptr) << c.name;
  }
  int local = 0;
  EXPECT_EQ(DosFreeMem(&local), ERROR_INVALID_PARAMETER);  // not an allocation
  EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_PARAMETER);
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 8192, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
  EXPECT_EQ(DosFreeMem(static_cast<char *>(p) + 4096), ERROR_INVALID_PARAMETER);  // inside it, not its base
  // The refused free above must leave the block allocated, or this one would fail.
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}
