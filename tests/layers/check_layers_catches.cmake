# SPDX-License-Identifier: MIT
# Shows that the layer check fails on each kind of include it forbids, and
# names the file, and that it lets the includes the layers allow pass: each
# case is a tree of one header holding one include, checked on its own.
# Run as: cmake -DCHECK_SCRIPT=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P check_layers_catches.cmake
cmake_minimum_required(VERSION 3.25)

# file | the include it holds | whether the check must fail
set(cases
    "core/units/a.h|<QString>|fail"
    "platform/a.h|\"ui/widgets/b.h\"|fail"
    "ui/widgets/a.h|\"ui/desktop/b.h\"|fail"
    "ui/widgets/a.h|\"ui/windows/b.h\"|fail"
    "ui/widgets/a.h|\"ui/commands/b.h\"|fail"
    "ui/desktop/a.h|\"ui/widgets/b.h\"|fail"
    "ui/desktop/a.h|\"ui/windows/b.h\"|fail"
    "ui/desktop/a.h|\"ui/commands/b.h\"|fail"
    "ui/commands/a.h|\"ui/widgets/b.h\"|fail"
    "ui/commands/a.h|\"ui/windows/frm_main.h\"|fail"
    "ui/commands/a.h|\"ui/windows/frm_about.h\"|pass"
    "ui/windows/a.h|\"ui/widgets/b.h\"|pass"
    "ui/windows/a.h|\"ui/commands/b.h\"|pass"
    "ui/desktop/a.h|\"ui/qt_text.h\"|pass"
)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 file)
    list(GET fields 1 included)
    list(GET fields 2 expected)
    math(EXPR index "${index} + 1")
    set(tree "${WORK_DIR}/case${index}")
    file(REMOVE_RECURSE "${tree}")
    file(WRITE "${tree}/${file}" "#pragma once\n#include ${included}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "fail")
        if(status EQUAL 0)
            list(APPEND failures "${file} including ${included} passed the check")
        elseif(NOT err MATCHES "${file} includes")
            list(APPEND failures "${file} including ${included} failed without naming it: ${err}")
        endif()
    elseif(NOT status EQUAL 0)
        list(APPEND failures "${file} including ${included} failed the check: ${err}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The layer check does not hold its rules:\n  ${text}")
endif()
list(LENGTH cases count)
message(STATUS "The layer check fails on each forbidden include and passes the allowed ones (${count} cases)")
