# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made by cpack from the install rules above (so that the
# package and `cmake --install` hold the same files):
#   cmake -B build-deb -DCMAKE_BUILD_TYPE=Release ... && cmake --build build-deb
#   cpack --config build-deb/CPackConfig.cmake -B OUTDIR   ->  quorvel_<version>_amd64.deb
# tools/check-deb.sh does this and tries the package in a clean Debian root.

set(QUORVEL_DEB_MAINTAINER "The Quorvel developers <dev@quorvel.org>" CACHE STRING
    "Maintainer field of the Debian package")

# Debian wants a changelog in every package's documentation folder.
execute_process(COMMAND date -u -R -d "${QUORVEL_RELEASE_DATE} 00:00 UTC"
  OUTPUT_VARIABLE quorvel_release_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_BINARY_DIR}/changelog
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/changelog.gz -P ${CMAKE_CURRENT_SOURCE_DIR}/manpage.cmake
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog ${CMAKE_CURRENT_SOURCE_DIR}/manpage.cmake
  COMMENT "Compressed changelog"
  VERBATIM)
add_custom_target(quorvel_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${quorvel_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVEL_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: Qt's X11 and Wayland platform
# plugins, which the window loads at run time, are a package of their own;
# and the window's text boxes want a font with the Chinese characters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming | fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese glyph data for monochrome LCD modules")
# cpack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvel turns a line of Chinese text into what a programmer of monochrome
graphic LCD modules pastes into C and assembler sources: the 16x16 glyph of
every GBK double-byte character as C initialisers in horizontal bytes (240x128
panels) and in vertical bytes (128x64 panels), and an assembler line of the
characters' GBK codes.
.
The package holds the window (quorvel), the command-line program for scripts
and build systems (quorvel-cli) with a CMake package that runs it, the font
file builder (quorvel-mkfont) and the default font file HZK16.GBK, made from
GNU Unifont.")
include(CPack)
