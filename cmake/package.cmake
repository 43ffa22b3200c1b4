# `make package`: the installed tree as a Debian package, zarvix_VERSION_ARCH.deb, built by
# CPack. The Makefile configures the tree as Release with dpkg-buildflags' hardening flags;
# the binary is stripped, its library dependencies come from dpkg-shlibdeps, and every
# time stamp in the package is SOURCE_DATE_EPOCH (the last commit's), so that two builds
# of one commit give the same bytes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zarvix developers")
set(CPACK_PACKAGE_CONTACT "The Zarvix developers <developers@zarvix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "diskette copier for floppy drives and image files")
set(CPACK_PACKAGE_DESCRIPTION
"Zarvix copies diskettes. It reads a whole source diskette, track by track,
into memory and writes that image to as many target diskettes as you like,
formatting each target track first when you ask for it (always, or only when
the target cannot be read) and verifying each written track.

Its drives A: and B: are the PC's own floppy drives (/dev/fd0, /dev/fd1), USB
floppy drives, or image files acting as diskettes, so it also makes images of
diskettes and writes images back to them. It refuses any device that is not a
removable drive of diskette size, so it never writes to a disk it should not
touch.

Zarvix is one small window, with a panel like a CD player's display that shows
the track, the head and the progress of each job.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
# cpack run by hand gets the same time stamps as the build.
file(WRITE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} \"${ZARVIX_SOURCE_DATE_EPOCH}\")\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
