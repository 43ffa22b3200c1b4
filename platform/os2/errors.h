// Error numbers that the stand-in returns. Every one has a text in oso001.msg.
#pragma once

#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_INVALID_DRIVE 15
#define ERROR_WRITE_PROTECT 19
#define ERROR_BAD_UNIT 20
#define ERROR_NOT_READY 21
#define ERROR_BAD_COMMAND 22
#define ERROR_CRC 23
#define ERROR_BAD_LENGTH 24
#define ERROR_SEEK 25
#define ERROR_NOT_DOS_DISK 26
#define ERROR_SECTOR_NOT_FOUND 27
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_WRONG_DISK 34
#define ERROR_NOT_SUPPORTED 50
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DEVICE_IN_USE 99
#define ERROR_DRIVE_LOCKED 108
#define ERROR_OPEN_FAILED 110
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_FUNCTION 1
#define ERROR_INVALID_CATEGORY 117
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_MAX_THRD_REACHED 164
#define ERROR_THREAD_NOT_TERMINATED 294
#define ERROR_INVALID_PDELTA 304
#define ERROR_INVALID_PCLASS 307
#define ERROR_INVALID_SCOPE 308
#define ERROR_INVALID_THREADID 309
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_MR_UN_ACC_MSGF 318
#define ERROR_MR_MSG_TOO_LONG 316
#define ERROR_MR_INV_IVCOUNT 320

// The drives' own refusals, for paths and requests that no OS/2 number describes. They sit
// in 65280..65295 (0xFF00..0xFF0F): above every system number and below the program's own
// numbers from 0xFFBF on.
#define ERROR_DRIVE_IS_FOLDER 65280     // 0xFF00, the drive's path names a folder
#define ERROR_DRIVE_NOT_DISKETTE 65281  // 0xFF01, a FIFO, socket or character device
#define ERROR_IMAGE_TOO_LARGE 65282     // 0xFF02, a file larger than any diskette image
#define ERROR_IMAGE_UNKNOWN 65283       // 0xFF03, a file with no boot sector and no diskette size
#define ERROR_DRIVE_FIXED_DISK 65284    // 0xFF04, a block device that is not removable
#define ERROR_DRIVE_MOUNTED 65285       // 0xFF05, a block device in use by the system
#define ERROR_DRIVE_TOO_LARGE 65286     // 0xFF06, a removable device of no diskette size
#define ERROR_FORMAT_LAYOUT 65287       // 0xFF07, a track layout this drive cannot format
#define ERROR_FORMAT_WHOLE_DISK 65288   // 0xFF08, a USB drive cannot format to this capacity
// Refusals whose texts name what Linux said, through insertion strings (DosQueryDriveReason).
#define ERROR_DEVICE_GROUP 65289       // 0xFF09, %1 the device, %2 the group it belongs to
#define ERROR_DEVICE_GROUP_DISK 65290  // 0xFF0A, %1 the device, of the group disk
#define ERROR_FLOPPY_MODULE 65291      // 0xFF0B, %1 the floppy device that does not exist
#define ERROR_DRIVE_MOUNTED_AT 65292   // 0xFF0C, %1 the device, %2 where it is mounted
#define ERROR_FORMAT_CAPACITIES 65293  // 0xFF0D, %1 the capacities the drive can format
