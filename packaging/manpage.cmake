# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one compressed manual page, atomically:
#   cmake -DOUTPUT=page.1.gz [-DPAGE=page.1 | -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DINCLUDE=...
#         [-DSOURCE_DATE_EPOCH=...]] -P manpage.cmake
# With PROGRAM, the page is made by help2man from the program's --help and
# --version, with the sections of INCLUDE added; with PAGE, it is that page.

if(PROGRAM)
  if(SOURCE_DATE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
  endif()
  execute_process(
    COMMAND ${HELP2MAN} --no-info --name=${NAME} --include=${INCLUDE} ${PROGRAM}
    OUTPUT_VARIABLE page ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man ${PROGRAM} failed (${rc}): ${err}")
  endif()
  # The help texts are UTF-8; without this line man would read them as Latin-1.
  set(page "'\\\" -*- coding: UTF-8 -*-\n${page}")
else()
  file(READ ${PAGE} page)
endif()

set(tmp ${OUTPUT}.tmp)
file(WRITE ${tmp}.src "${page}")
execute_process(COMMAND gzip -9nc ${tmp}.src OUTPUT_FILE ${tmp} RESULT_VARIABLE rc)
file(REMOVE ${tmp}.src)
if(NOT rc EQUAL 0)
  file(REMOVE ${tmp})
  message(FATAL_ERROR "gzip of ${OUTPUT} failed (${rc})")
endif()
file(RENAME ${tmp} ${OUTPUT})
