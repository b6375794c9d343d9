# SPDX-License-Identifier: MIT
# The NSIS installer: Dirvek under Program Files with a Start menu entry and
# an uninstaller, and dirvek-report.exe beside the program with its manual as
# a text page, which the Start menu lists too. A build without the desktop
# program (a server's) installs dirvek-report alone. Included by
# cmake/packaging.cmake before include(CPack).
set(CPACK_GENERATOR NSIS)
# The programs are 64-bit: so is the installer, which then puts them in
# Program Files rather than Program Files (x86), and registers them where
# 64-bit programs are registered. (wine64 runs it too, for its test.)
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
if(DIRVEK_BUILD_UI)
    set(CPACK_PACKAGE_EXECUTABLES dirvek Dirvek)
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\dirvek.exe")
endif()
set(CPACK_NSIS_MENU_LINKS "bin/dirvek-report.txt" "dirvek-report Manual")
set(CPACK_NSIS_DISPLAY_NAME Dirvek)
set(CPACK_NSIS_PACKAGE_NAME Dirvek)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/dirvek.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/dirvek.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${DIRVEK_HOMEPAGE})
set(CPACK_NSIS_CONTACT dirvek@example.org)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
