# SPDX-License-Identifier: MIT
# Run by CPack once the files are installed in the package's staging folder,
# before they are packed: Debian wants manual pages compressed with gzip -9n
# (best compression, no name or time stored, so a page always gives the same
# bytes), as a Debian build's dh_compress does. The install rules leave them
# plain, as `cmake --install` and other packages have them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
file(GLOB pages "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_DIRVEK_MANDIR}/man*/*.[1-9]")
foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${page}")
    endif()
endforeach()
