# Run by CPack only, in the package's tree before it is packed (a plain
# cmake --install never runs it): why lintian's complaint of riftlane's
# static link stands, for lintian alone.
if(CPACK_GENERATOR STREQUAL "DEB")
  file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/../packaging/deb/lintian-overrides
       DESTINATION ${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides RENAME riftlane)
endif()
