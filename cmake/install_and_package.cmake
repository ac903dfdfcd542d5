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
install(TARGETS riftlane riftlane-show riftlane-make-example riftlane-host-standin
        RUNTIME DESTINATION ${RIFTLANE_BIN_DESTINATION})
install(FILES LICENSE README.md DESTINATION ${RIFTLANE_DOC_DESTINATION})
if(WIN32)
  install(FILES examples/turn.bat examples/README-windows.txt DESTINATION .)
else()
  # Manual pages and the changelog go in compressed, as Debian has them; gzip
  # -n keeps the name and time out, so the same sources give the same bytes.
  set(compressed)
  foreach(source man/riftlane.1 man/riftlane-show.1 man/riftlane-make-example.1
                 man/riftlane-host-standin.1 packaging/deb/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
      COMMAND sh -c "gzip -9 -n -c '${PROJECT_SOURCE_DIR}/${source}' > '${output}'"
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND compressed ${output})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${compressed})
  list(FILTER compressed INCLUDE REGEX "[.]1[.]gz$")
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The licence in Debian's machine-readable form and the changelog.
  install(FILES packaging/deb/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
          DESTINATION ${RIFTLANE_DOC_DESTINATION})
  # Bash completion, one file per program name, as bash-completion looks
  # them up.
  include(cmake/bash_completion.cmake)
  foreach(program riftlane riftlane-show)
    install(FILES ${PROJECT_BINARY_DIR}/riftlane.bash-completion
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
  endforeach()
  # lintian's override belongs to the Debian package alone: CPack puts it
  # into the package's tree, a plain cmake --install never installs it.
  set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_only_files.cmake)
endif()

# Packages: `cpack -G DEB` in build/default, `cpack -G ZIP` in build/mingw.
set(CPACK_PACKAGE_NAME riftlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Riftlane authors")
set(CPACK_PACKAGE_CONTACT "the Riftlane authors <riftlane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "host tool for wormhole travel in Vastreach matches")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Riftlane runs three times per turn beside the host of the turn-based space
game Vastreach, on the folder that holds one match. It gives the players
more wormholes and more wormhole friendly codes, and it lets a ship travel
through a wormhole only when its owner has a starbase near the far end.
.
riftlane-show prints what Riftlane keeps in a match folder and changes
nothing; riftlane-make-example and riftlane-host-standin play one turn of a
small example match.")
# A tool for the operator of a game's host, not a game to play.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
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
