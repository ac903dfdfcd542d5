# What `cmake --install` puts in place, and the packages CPack makes of it (a
# .deb on Debian, a .zip of the Windows build). Included after every
# executable target is defined.
include(GNUInstallDirs)

# The Windows zip is one flat folder: the programs, the turn script and the
# texts side by side, as an operator unpacks and runs them.
if(WIN32)
  set(RIFTLANE_BIN_DESTINATION .)
  set(RIFTLANE_DOC_DESTINATION .)
else()
  set(RIFTLANE_BIN_DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(RIFTLANE_DOC_DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Installed programs are stripped even from the RelWithDebInfo build; the
# debugging symbols stay in the build folder. Set before the target rules,
# which read it when the install script runs.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS riftlane riftlane-show make-example-match host-move-standin
        RUNTIME DESTINATION ${RIFTLANE_BIN_DESTINATION})
install(FILES LICENSE README.md DESTINATION ${RIFTLANE_DOC_DESTINATION})
if(WIN32)
  install(FILES examples/turn.bat examples/README-windows.txt DESTINATION .)
else()
  install(FILES man/riftlane.1 man/riftlane-show.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Packages: `cpack -G DEB` in build/default, `cpack -G ZIP` in build/mingw.
set(CPACK_PACKAGE_NAME riftlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Riftlane authors")
set(CPACK_PACKAGE_CONTACT "the Riftlane authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Wormhole travel phases run around each turn of a Vastreach host")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The C library the programs need, as dpkg-shlibdeps finds it.
find_program(RIFTLANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RIFTLANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(WIN32)
  set(CPACK_SYSTEM_NAME windows-x86_64)
endif()
include(CPack)
