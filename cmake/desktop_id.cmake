# SPDX-License-Identifier: MIT
# The one name the desktop knows Dirvek by: the desktop file, the AppStream
# component and the icon are named after it, and the program tells it to
# Wayland compositors, which find its desktop file and icon by that name.
set(DIRVEK_APP_ID org.example.Dirvek)
