#pragma once

// How the program names itself to the desktop: the names a window manager, a Wayland compositor
// and the error box go by, and the icon its windows carry.

// Sets the application name "Vantiro", the desktop file name "vantiro" (so a Wayland compositor
// matches the windows to vantiro.desktop) and the window icon "vantiro" of the icon theme, or the
// icon built into the program where the theme has none. Leaves the application display name unset,
// since Qt appends it to every window title on X11, and changes nothing the settings file's path
// depends on. Call once, after the QApplication is made and before the first window is.
void introduceToDesktop();
