# SPDX-License-Identifier: MIT
# Holds the text page that manual_text.cmake made against groff's own
# rendering of the manual page: the same words in the same order (spaces,
# line breaks and the hyphens groff breaks words with left aside), nothing of
# roff left over, at most 78 columns, CR LF line ends and nothing but ASCII.
# cmake -DGROFF=groff -DPAGE=page.1 -DTEXT=page.txt -P check_manual_text.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou "${PAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE groff_text ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff cannot read ${PAGE} (status ${status}): ${errors}")
endif()
file(READ "${TEXT}" text)

set(failures "")
# The words, run together: what both say, however each lays it out.
function(words_of content out)
    string(REGEX REPLACE "[ \t\r\n-]" "" content "${content}")
    set(${out} "${content}" PARENT_SCOPE)
endfunction()
words_of("${groff_text}" expected)
words_of("${text}" rendered)
if(NOT rendered STREQUAL expected)
    # Where they part, to find the cause.
    string(LENGTH "${expected}" length)
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${expected}" ${at} 1 a)
        string(SUBSTRING "${rendered}" ${at} 1 b)
        if(NOT a STREQUAL b)
            break()
        endif()
        math(EXPR at "${at} + 1")
    endwhile()
    string(SUBSTRING "${expected}" ${at} 60 expected_there)
    string(SUBSTRING "${rendered}" ${at} 60 rendered_there)
    list(APPEND failures "the words differ from groff's from \"${rendered_there}\" on; groff has \"${expected_there}\"")
endif()

# file(READ) drops CRs: the line ends are read as bytes.
file(READ "${TEXT}" hex HEX)
string(REGEX MATCHALL ".." bytes "${hex}")
set(previous "")
foreach(byte IN LISTS bytes)
    if((byte STREQUAL "0a" AND NOT previous STREQUAL "0d") OR (previous STREQUAL "0d" AND NOT byte STREQUAL "0a"))
        list(APPEND failures "a line does not end with CR LF")
        break()
    endif()
    if(byte MATCHES "^[89a-f]")
        list(APPEND failures "it holds more than ASCII")
        break()
    endif()
    set(previous "${byte}")
endforeach()
if(NOT previous STREQUAL "0a")
    list(APPEND failures "the last line has no line end")
endif()
if(text MATCHES "\\\\[fe&-]" OR text MATCHES "(^|\n)\\.")
    list(APPEND failures "roff is left in it")
endif()
# Neither ";" nor brackets may stay in text that becomes a list.
string(REGEX REPLACE "[][;]" "," lines "${text}")
string(REPLACE "\n" ";" lines "${lines}")
foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER 78)
        list(APPEND failures "a line of ${length} columns: ${line}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " message)
    message(FATAL_ERROR "${TEXT} is not the manual page ${PAGE} as text:\n  ${message}")
endif()
message(STATUS "${TEXT} says what ${PAGE} says, as plain text")
