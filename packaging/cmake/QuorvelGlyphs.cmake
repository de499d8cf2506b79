# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel_add_glyphs(OUTPUT <file.c> [HEADER <file.h>] [NAME <name>]
#                    SOURCES <file>... [FONT <file>] [DEPENDS <file>...]
#                    [ALL_CHARACTERS] [OPTIONS <quorvel-cli option>...])
#
# Adds the build rule that writes the C tables of the glyphs of every GBK
# double-byte character of the string literals and character constants in
# SOURCES (the project's C or C++ sources; quorvel-cli --strings-only, so that
# comments bring no glyphs and editing one changes no output; ALL_CHARACTERS
# takes every character of the files instead) to OUTPUT, and their declarations to HEADER, with quorvel-cli. The
# rule runs again when a source, the font, a file of DEPENDS or quorvel-cli
# itself changes, so a change of the strings regenerates the tables and
# nothing else does. NAME is the tables' C name (quorvel-cli's default when
# not given); OPTIONS go to quorvel-cli as they are (for example --scan pages
# --target avr --unique). A relative OUTPUT or HEADER is in the current
# binary folder, a relative SOURCES, FONT or DEPENDS file in the current
# source folder. Add OUTPUT to a target's sources to compile it.

function(quorvel_add_glyphs)
  cmake_parse_arguments(PARSE_ARGV 0 arg "ALL_CHARACTERS" "OUTPUT;HEADER;NAME;FONT" "SOURCES;DEPENDS;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvel_add_glyphs: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_OUTPUT)
    message(FATAL_ERROR "quorvel_add_glyphs: OUTPUT <file.c> is required")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "quorvel_add_glyphs: SOURCES <file>... is required")
  endif()
  if(NOT TARGET Quorvel::quorvel-cli)
    message(FATAL_ERROR "quorvel_add_glyphs: the target Quorvel::quorvel-cli is missing (find_package(Quorvel) first)")
  endif()

  set(common ${arg_OPTIONS})
  if(NOT arg_ALL_CHARACTERS)
    list(APPEND common --strings-only)
  endif()
  if(DEFINED arg_NAME)
    list(APPEND common --name ${arg_NAME})
  endif()
  set(depends Quorvel::quorvel-cli)
  if(arg_FONT)
    cmake_path(ABSOLUTE_PATH arg_FONT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND common --font ${arg_FONT})
    list(APPEND depends ${arg_FONT})
  endif()
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND common --input ${source})
    list(APPEND depends ${source})
  endforeach()
  foreach(file IN LISTS arg_DEPENDS)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND depends ${file})
  endforeach()

  # One command makes the source and the header, so that the header is made
  # with the source that a target lists, before any of its sources that
  # include it is compiled, without being listed itself.
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)
  cmake_path(GET arg_OUTPUT PARENT_PATH folder)
  set(outputs ${arg_OUTPUT})
  set(commands COMMAND Quorvel::quorvel-cli --format c ${common} --output ${arg_OUTPUT})
  if(arg_HEADER)
    cmake_path(ABSOLUTE_PATH arg_HEADER BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)
    cmake_path(GET arg_HEADER PARENT_PATH header_folder)
    list(APPEND outputs ${arg_HEADER})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${header_folder}
      COMMAND Quorvel::quorvel-cli --format h ${common} --output ${arg_HEADER})
  endif()
  # quorvel-cli leaves an output that already holds its bytes untouched, which
  # Ninja takes as nothing changed (restat). Make compares times only: the
  # outputs are touched, or every make after a touch of a source would run
  # the command again.
  if(CMAKE_GENERATOR MATCHES "Make")
    foreach(file IN LISTS outputs)
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${file})
    endforeach()
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    ${commands}
    DEPENDS ${depends}
    COMMENT "Glyph tables ${arg_OUTPUT}"
    VERBATIM)
endfunction()
