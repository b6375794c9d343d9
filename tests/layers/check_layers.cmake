# SPDX-License-Identifier: MIT
# Reads the includes of the sources and fails when a layer reaches above
# itself, or when two parts of the program include each other in a circle:
#   core      includes neither platform/ nor ui/ nor Qt;
#   platform  includes neither ui/ nor Qt;
# and inside ui/, whose windows sit on top of the rest:
#   widgets   include nothing of ui/desktop, ui/commands or ui/windows: a
#             widget shows what it is given;
#   desktop   includes nothing of ui/widgets, ui/commands or ui/windows: the
#             services and dialogs serve the windows without knowing them
#             (the measurement runner is handed a maker of its progress window);
#   commands  include no widget and not the main window (ui/windows/frm_main*),
#             which runs them: a command works on its context, the document,
#             the services and the MainView; it may open the dialog windows
#             it is the command of;
#   (ui/qt_text.h, ui/app_state.h are shared by all of ui/)
#   no file pair (a .h with its .cpp) reaches itself through the includes.
# Run as: cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Lines of file that include a header, as "name" or <name>.
function(includes_of file out)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" name "${line}")
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(check_layer folder forbidden_regex why)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        includes_of("${SOURCE_DIR}/${source}" names)
        foreach(name IN LISTS names)
            if(name MATCHES "${forbidden_regex}")
                list(APPEND failures "${source} includes ${name}: ${why}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_layer(core "^[\"<](platform|ui)/|^<Q" "the core builds with the standard library alone")
check_layer(platform "^[\"<]ui/|^<Q" "the platform layer knows no window")
check_layer(ui/widgets "^\"ui/(desktop|commands|windows)/" "a widget shows what it is given")
check_layer(ui/desktop "^\"ui/(widgets|commands|windows)/" "the desktop serves the windows without knowing them")
check_layer(ui/commands "^\"ui/widgets/|^\"ui/windows/frm_main" "a command reaches the main window through its context alone")

# The include graph between parts: a part is a header with its .cpp files
# (ui/windows/frm_main.h, frm_main.cpp and frm_main_layout.cpp are ui/windows/frm_main).
file(GLOB_RECURSE all_sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
     "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp"
     "${SOURCE_DIR}/ui/*.h" "${SOURCE_DIR}/ui/*.cpp")
set(parts "")
foreach(source IN LISTS all_sources)
    string(REGEX REPLACE "\\.(h|cpp)$" "" part "${source}")
    if(NOT EXISTS "${SOURCE_DIR}/${part}.h")
        # A .cpp without a header of its own name belongs to the part whose
        # header it includes first (frm_main_layout.cpp to frm_main).
        includes_of("${SOURCE_DIR}/${source}" names)
        list(GET names 0 first)
        string(REGEX REPLACE "^[\"<](.*)\\.h[\">]$" "\\1" part "${first}")
    endif()
    string(REPLACE "/" "_" key "${part}")
    list(APPEND parts "${part}")
    includes_of("${SOURCE_DIR}/${source}" names)
    foreach(name IN LISTS names)
        if(name MATCHES "^\"(.*)\\.h\"$")
            set(target "${CMAKE_MATCH_1}")
            if(NOT target STREQUAL part AND EXISTS "${SOURCE_DIR}/${target}.h")
                list(APPEND edges_${key} "${target}")
            endif()
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES parts)

foreach(part IN LISTS parts)
    string(REPLACE "/" "_" key "${part}")
    set(seen "")
    set(queue "")
    foreach(target IN LISTS edges_${key})
        list(APPEND queue "${part}>${target}")
    endforeach()
    while(queue)
        list(POP_FRONT queue edge)
        string(REPLACE ">" ";" ends "${edge}")
        list(GET ends 0 from)
        list(GET ends 1 next)
        if(next STREQUAL part)
            list(APPEND failures "${part} is included back by ${from}, which it reaches through its own includes")
            break()
        endif()
        if(NOT next IN_LIST seen)
            list(APPEND seen "${next}")
            string(REPLACE "/" "_" next_key "${next}")
            foreach(target IN LISTS edges_${next_key})
                list(APPEND queue "${next}>${target}")
            endforeach()
        endif()
    endwhile()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
list(LENGTH all_sources count)
message(STATUS "Layers hold and no part includes itself (${count} sources read)")
