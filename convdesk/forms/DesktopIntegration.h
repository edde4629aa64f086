#pragma once
// What ConvDesk asks of the desktop: its shortcut, the system calculator, the companion
// tools and the help file. Kept out of the window classes, which only call these.

#include <QString>

namespace metrivo::desktop {

// The icon name of ConvDesk in the desktop's icon theme (and its desktop entry's name).
inline constexpr const char *kDesktopIconName = "cn.metrivo.ConvDesk";

// Writes the desktop shortcut to the running program ("Metrivo.lnk" on Windows, a
// freedesktop "Metrivo.desktop" entry elsewhere), replacing an older one. Every character
// the entry format reserves in the program's path is escaped, and a symbolic link in the
// entry's place is replaced, never written through.
// Throws metrivo::Exception (EOleException on Windows) when it cannot be written.
void CreateDesktopShortcut();

// Starts the system calculator; where none is found, nothing happens.
void StartCalculator();

// Starts the companion tool <name> (Tools/ beside the program, or beside it in bin/),
// without waiting; a missing tool gives no message.
void StartTool(const QString &name);

// Opens HELP.TXT (beside the program, or in share/metrivo/) through the desktop, when it
// exists.
void OpenHelpFile();

} // namespace metrivo::desktop
