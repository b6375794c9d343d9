# SPDX-License-Identifier: MIT
# The NSIS installer: Dirvek under Program Files with a Start menu entry and
# an uninstaller. Included by cmake/packaging.cmake before include(CPack).
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_EXECUTABLES dirvek Dirvek)
set(CPACK_NSIS_DISPLAY_NAME Dirvek)
set(CPACK_NSIS_PACKAGE_NAME Dirvek)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/dirvek.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/dirvek.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\dirvek.exe")
set(CPACK_NSIS_URL_INFO_ABOUT ${DIRVEK_HOMEPAGE})
set(CPACK_NSIS_CONTACT dirvek@example.org)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
