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

  set(outputs C ${arg_OUTPUT})
  if(arg_HEADER)
    list(APPEND outputs H ${arg_HEADER})
  endif()
  while(outputs)
    list(POP_FRONT outputs kind file)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)
    string(TOLOWER ${kind} format)
    cmake_path(GET file PARENT_PATH folder)
    add_custom_command(
      OUTPUT ${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND Quorvel::quorvel-cli --format ${format} ${common} --output ${file}
      DEPENDS ${depends}
      COMMENT "Glyph tables ${file}"
      VERBATIM)
  endwhile()
endfunction()
