# SPDX-License-Identifier: MIT
# Installing and packaging: the desktop integration of each system, and the
# CPack recipe of its package: a .deb on Linux, an NSIS installer on Windows.
# Included at the end of the top-level CMakeLists.txt, after every install rule.
include(GNUInstallDirs)
set(DIRVEK_HOMEPAGE "https://www.example.org/dirvek")
set(DIRVEK_CONTACT "Dirvek developers <dirvek@example.org>")

# On Linux the license, the changelog and the manual pages are packaged with
# dirvek-report alone too; the desktop's own files come with the UI.
if(WIN32)
    if(DIRVEK_BUILD_UI)
        add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/windows ${PROJECT_BINARY_DIR}/packaging/windows)
    endif()
else()
    add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/linux ${PROJECT_BINARY_DIR}/packaging/linux)
endif()

set(CPACK_PACKAGE_NAME dirvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dirvek developers")
set(CPACK_PACKAGE_CONTACT ${DIRVEK_CONTACT})
set(CPACK_PACKAGE_HOMEPAGE_URL ${DIRVEK_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see how much disk space folders and drives take")
set(CPACK_PACKAGE_DESCRIPTION [[
Dirvek shows the size of a folder as you move through the folders of a drive,
gathers folder sizes into a summary, one folder at a time or every folder
above a threshold up to three levels deep, and totals them by folder level.
dirvek-report writes the same summary from the command line.]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY Dirvek)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(${PROJECT_SOURCE_DIR}/packaging/windows/installer.cmake)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The package's own revision, from the newest entry of its changelog:
    # dirvek_1.0.1-1_amd64.deb. (A version without one would make it a
    # Debian-native package, whose changelog has another name.)
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${DIRVEK_DEBIAN_REVISION})
    # Debian's manual pages are compressed, as the install rules leave them
    # plain for any other installation.
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/linux/compress_manpages.cmake)
    set(CPACK_DIRVEK_MANDIR ${CMAKE_INSTALL_MANDIR})
    if(DIRVEK_BUILD_UI)
        # Qt loads its platform plugins at run time, out of dpkg-shlibdeps'
        # sight. (The SVG icon engine comes with libqt6svg6, which the program
        # links, so dpkg-shlibdeps lists it.)
        set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
    endif()
endif()

include(CPack)
