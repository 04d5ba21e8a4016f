# The installed game, laid out like a system game:
#
#   bin/vemar                       the command a player starts
#   libexec/vemar/                  launcher, VEMARCNJ and roler, which vemar starts
#   share/vemar/                    the data, read-only (installed in data/)
#   share/man, share/icons, share/applications, share/metainfo, share/doc
#                                   the manual and the desktop's files (docs/)
#
# The programs find everything relative to themselves, so the tree works
# wherever it is unpacked. The saves go to the player's own folders.
#
#   cmake --install build --prefix /usr/local
#   cpack -G DEB --config build/CPackConfig.cmake      (the package "vemar")
#
# `vemar_play` builds only what playing needs: the programs, the data, the
# icons and the manual page.

foreach(program vemar launcher VEMARCNJ roler)
  if(NOT TARGET ${program})
    return()
  endif()
endforeach()

install(TARGETS vemar RUNTIME DESTINATION bin)
install(TARGETS launcher VEMARCNJ roler RUNTIME DESTINATION libexec/vemar)

add_custom_target(vemar_play DEPENDS vemar launcher VEMARCNJ roler vemar_data vemar_docs)

set(CPACK_PACKAGE_NAME vemar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morvandelis Software")
set(CPACK_PACKAGE_CONTACT "Morvandelis Software <vemar@morvandelis.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "turn-based fantasy role-playing game of the DOS era")
set(CPACK_PACKAGE_DESCRIPTION
    "One adventurer walks a tile world of towns, castles, villages and dungeons, \
fights what roams there, trades and talks with the townsfolk, sails a frigate \
and casts spells by typing their words, on one 16-colour screen with the music \
of an emulated AdLib FM chip.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (SDL2, libpng, AdPlug) become the
# package's dependencies, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
