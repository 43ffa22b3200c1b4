// The formats the Linux floppy driver can be set to (FDSETPRM) on each kind of drive. The
// driver numbers the sectors 1..n itself and fills them with 0xF6, so these are the only
// shapes it can format, and the ones a diskette of a known boot sector is read with.
#pragma once

#include <linux/fd.h>

#include <cstdint>

namespace drives {

// The drive kind is the first letter of FDGETDRVTYP's name: 'd' 5.25" DD (40 tracks),
// 'h' 5.25" HD, 'D' 3.5" DD, 'H' 3.5" HD, 'E' 3.5" ED.
//
// The format of `sectors` sectors of `sectorBytes` bytes with `heads` heads and `cylinders`
// cylinders that drive `kind` can make, or nullptr. A 40-cylinder format on a 5.25" HD
// drive is double-stepped. `heads` or `cylinders` 0 matches any: then the first of the
// table's order, which puts two heads before one and the double-stepped 40-cylinder
// formats of a 5.25" HD drive before its 80-cylinder ones.
const floppy_struct *FloppyFormatFor(char kind, std::uint16_t sectors, std::uint16_t sectorBytes,
                                     std::uint16_t heads, std::uint16_t cylinders);

// True when a track formatted with `a` is the same on the medium as one formatted with
// `b`: same sectors, sector size, data rate and gap. They may differ in cylinders, heads
// and stepping, which the later tracks alone show.
bool SameTrackFormat(const floppy_struct &a, const floppy_struct &b);

}  // namespace drives
