# SPDX-License-Identifier: MIT
# Installing and packaging: the desktop integration of each system.
# Included at the end of the top-level CMakeLists.txt, after every install rule.
set(DIRVEK_HOMEPAGE "https://www.example.org/dirvek")

if(DIRVEK_BUILD_UI AND NOT WIN32)
    add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/linux ${PROJECT_BINARY_DIR}/packaging/linux)
endif()
