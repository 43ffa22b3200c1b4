// Every Linux system call the drives make goes through this table, so that tests can replace
// a call or make it fail: a countdown fault fails the Nth call of one kind with an errno,
// once or from then on (SQLite's model of a replaceable I/O layer).
#pragma once

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace drives::sys {

struct Table {
  int (*open)(const char *path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*pread)(int fd, void *buf, size_t n, off_t off);
  ssize_t (*pwrite)(int fd, const void *buf, size_t n, off_t off);
  int (*fdatasync)(int fd);
  int (*fstat)(int fd, struct stat *st);
  int (*stat)(const char *path, struct stat *st);
  int (*ftruncate)(int fd, off_t size);
  int (*flock)(int fd, int op);
  int (*ioctl)(int fd, unsigned long request, void *arg);
  int (*fadvise)(int fd, off_t off, off_t len, int advice);
  int (*mkdir)(const char *path, mode_t mode);
  int (*fstatfs)(int fd, struct statfs *st);
  int (*statx)(int dirfd, const char *path, int flags, unsigned mask, struct statx *st);
  int (*fcntl)(int fd, int cmd, long arg);
  int (*statfs)(const char *path, struct statfs *st);
  int (*inotifyInit)(int flags);
  int (*inotifyAddWatch)(int fd, const char *path, unsigned mask);
  ssize_t (*read)(int fd, void *buf, size_t n);
};

// The calls a fault can target.
enum class Call {
  Open,
  Close,
  Pread,
  Pwrite,
  Fdatasync,
  Fstat,
  Stat,
  Ftruncate,
  Flock,
  Ioctl,
  Fadvise,
  Mkdir,
  Fstatfs,
  Statx,
  Fcntl,
  Statfs,
  InotifyInit,
  InotifyAddWatch,
  Read,
  kCount
};

const Table &HostTable();
// Replaces the table (nullptr restores the host's); returns the one in force before.
const Table *SetTable(const Table *table);

// Fails the `nth` call of `call` from now (1 = the next one) with `error`; with `sticky`,
// every call after it fails too, until ClearFaults.
void InjectFault(Call call, unsigned nth, int error, bool sticky = false);
void ClearFaults();
// Calls of `call` made so far (faulted ones included); ClearFaults resets the counts.
unsigned CallCount(Call call);

// The wrappers the drives use. Each returns what the system call returns and sets errno.
int Open(const char *path, int flags, mode_t mode = 0);
int Close(int fd);
ssize_t Pread(int fd, void *buf, size_t n, off_t off);
ssize_t Pwrite(int fd, const void *buf, size_t n, off_t off);
int Fdatasync(int fd);
int Fstat(int fd, struct stat *st);
int Stat(const char *path, struct stat *st);
int Ftruncate(int fd, off_t size);
int Flock(int fd, int op);
int Ioctl(int fd, unsigned long request, void *arg);
int Fadvise(int fd, off_t off, off_t len, int advice);
int Mkdir(const char *path, mode_t mode);
int Fstatfs(int fd, struct statfs *st);
int Statx(int dirfd, const char *path, int flags, unsigned mask, struct statx *st);
int Fcntl(int fd, int cmd, long arg);
int Statfs(const char *path, struct statfs *st);
int InotifyInit(int flags);
int InotifyAddWatch(int fd, const char *path, unsigned mask);
ssize_t Read(int fd, void *buf, size_t n);

// Where sysfs and procfs are; tests point them at trees of their own.
const char *SysfsRoot();
const char *ProcRoot();
void SetRoots(const char *sysfs, const char *proc);  // nullptr restores /sys, /proc

// Reads a small text file whole (sysfs attributes, mount tables); false when it cannot.
bool ReadTextFile(const std::string &path, std::string *text);

// Whole transfers: loop over short counts and EINTR. A read that meets the end of the file
// early returns the bytes it got; errors return -1 with errno set.
ssize_t PreadAll(int fd, void *buf, size_t n, off_t off);
ssize_t PwriteAll(int fd, const void *buf, size_t n, off_t off);

}  // namespace drives::sys
