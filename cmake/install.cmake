# `make install` (cmake --install): the program, its system message file where the
# program finds it (PREFIX/share/zarvix), a desktop entry and icon 100 as a 32 x 32 PNG
# in the hicolor theme, so that a Linux desktop lists Zarvix with its icon.
include(GNUInstallDirs)
install(TARGETS zarvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/platform/doscalls/oso001.msg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zarvix)
install(FILES ${CMAKE_SOURCE_DIR}/shell/zarvix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(TARGET zarvix_icon_png)
  install(FILES ${ZARVIX_ICON_PNG}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
endif()
