# The demo diskettes that `make run` starts with: drive A: a 1.44 MB FAT diskette holding
# the files of shell/demo, drive B: a blank formatted 1.44 MB diskette, both made with
# mtools at build time under the build folder (demo/A.img, demo/B.img). Each is made only
# when it is missing, so a copy made by a run stays until the folder is removed.
find_program(MFORMAT_PROGRAM mformat)
find_program(MCOPY_PROGRAM mcopy)
if(NOT MFORMAT_PROGRAM OR NOT MCOPY_PROGRAM)
  message(STATUS "mtools not found: no demo diskettes")
  return()
endif()

set(ZARVIX_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
file(GLOB ZARVIX_DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/demo/*.TXT)
# Each image is made under a temporary name and renamed, so a failed step leaves none.
add_custom_command(OUTPUT ${ZARVIX_DEMO_DIR}/A.img
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARVIX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZARVIX_DEMO_DIR}/A.img.new
  COMMAND ${CMAKE_COMMAND} -E env MTOOLS_SKIP_CHECK=1
          ${MFORMAT_PROGRAM} -i ${ZARVIX_DEMO_DIR}/A.img.new -C -f 1440 -v ZARVIXDEMO ::
  COMMAND ${CMAKE_COMMAND} -E env MTOOLS_SKIP_CHECK=1
          ${MCOPY_PROGRAM} -i ${ZARVIX_DEMO_DIR}/A.img.new ${ZARVIX_DEMO_FILES} ::
  COMMAND ${CMAKE_COMMAND} -E rename ${ZARVIX_DEMO_DIR}/A.img.new ${ZARVIX_DEMO_DIR}/A.img
  DEPENDS ${ZARVIX_DEMO_FILES}
  COMMENT "Making the demo diskette demo/A.img"
  VERBATIM)
add_custom_command(OUTPUT ${ZARVIX_DEMO_DIR}/B.img
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARVIX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZARVIX_DEMO_DIR}/B.img.new
  COMMAND ${CMAKE_COMMAND} -E env MTOOLS_SKIP_CHECK=1
          ${MFORMAT_PROGRAM} -i ${ZARVIX_DEMO_DIR}/B.img.new -C -f 1440 -v BLANK ::
  COMMAND ${CMAKE_COMMAND} -E rename ${ZARVIX_DEMO_DIR}/B.img.new ${ZARVIX_DEMO_DIR}/B.img
  COMMENT "Making the blank diskette demo/B.img"
  VERBATIM)
add_custom_target(demo_diskettes ALL DEPENDS ${ZARVIX_DEMO_DIR}/A.img ${ZARVIX_DEMO_DIR}/B.img)
