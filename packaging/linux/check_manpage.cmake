# SPDX-License-Identifier: MIT
# Reads a manual page as lintian does: man formats it with every groff warning
# on (a misspelt macro or an escape that does not exist shows there, and the
# page still reads almost right), and lexgrog must find the "name - what it
# does" line that whatis and apropos list.
# cmake -DMAN=man -DLEXGROG=lexgrog -DPAGE=page.1 -P check_manpage.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MANOPT LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                        ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE formatted ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man reads ${PAGE} with status ${status} and these warnings:\n${warnings}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${LEXGROG} ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE whatis ERROR_VARIABLE errors)
get_filename_component(name ${PAGE} NAME_WE)
if(NOT status EQUAL 0 OR NOT whatis MATCHES ": \"${name} - [^\"]+\"")
    message(FATAL_ERROR "lexgrog finds no \"${name} - ...\" line in ${PAGE} (status ${status}): ${whatis}${errors}")
endif()
