# What `make install` (cmake --install) and `make package` put under the prefix: the
# program, its system message file where the program finds it (PREFIX/share/zarvix), the
# desktop entry, the metainfo for software centres, the manual page, icon 100 at every
# size of the hicolor theme, the copyright and the changelog. The files with the version or a date in them are made from
# templates here; the date is that of the last commit (SOURCE_DATE_EPOCH), so that two
# builds of one commit give the same files.
include(GNUInstallDirs)
set(ZARVIX_APP_ID org.zarvix.Zarvix)
set(packaging ${CMAKE_SOURCE_DIR}/shell/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP ZARVIX_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ZARVIX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ZARVIX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")

configure_file(${packaging}/zarvix.1.in ${generated}/zarvix.1 @ONLY)
configure_file(${packaging}/${ZARVIX_APP_ID}.metainfo.xml.in ${generated}/${ZARVIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
# Debian's way: gzip -9n, no name and no time stamp in the header.
foreach(page zarvix.1 changelog)
  add_custom_command(OUTPUT ${generated}/${page}.gz
    COMMAND gzip -9n -c ${generated}/${page} > ${generated}/${page}.gz
    DEPENDS ${generated}/${page}
    COMMENT "Compressing ${page}")
endforeach()
add_custom_target(zarvix_docs ALL DEPENDS ${generated}/zarvix.1.gz ${generated}/changelog.gz)

set(file_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS zarvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_SOURCE_DIR}/platform/doscalls/oso001.msg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zarvix PERMISSIONS ${file_permissions})
install(FILES ${packaging}/${ZARVIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications PERMISSIONS ${file_permissions})
install(FILES ${generated}/${ZARVIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo PERMISSIONS ${file_permissions})
install(FILES ${generated}/zarvix.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${file_permissions})
if(TARGET zarvix_icon)
  install(DIRECTORY ${ZARVIX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
          FILE_PERMISSIONS ${file_permissions}
          DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
# The copyright in Debian's machine-readable form, and the changelog.
install(FILES ${packaging}/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} PERMISSIONS ${file_permissions})
