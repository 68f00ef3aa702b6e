// Where VARNOK's files are. The working folder is the current directory: the
// last-state file, the user's band tables, and the help texts and line table
// when the user keeps copies there. The installed data folder holds the help
// texts, sample band tables and line table as `cmake --install` or the Debian
// package put them, and is read when the working folder lacks one of them.
// Last, the program carries a copy of each shipped text of its own (Qt
// resources, the bytes of data/ as built), so that a build that was never
// installed, started in any folder, still has them.
#pragma once

#include <QString>

namespace varnok {

// The installed data folder of a program that lies in `programFolder`:
// share/varnok beside its bin/ folder, for any installation prefix. Empty when
// there is no such folder, as for a program in its build folder.
QString InstalledDataFolder(const QString &programFolder);
// That of the running program.
QString InstalledDataFolder();

// The copies built into the program: a resource folder (":/varnok") holding
// the help texts, sample band tables and line table as data/ has them. Empty
// when the program was built without them.
QString BuiltInDataFolder();

// Where shipped files come from when the working folder lacks them: the
// installed data folder when there is one, else the built-in copies.
QString ShippedDataFolder();

// A folder as a caption or message names it: the native path, or "built into
// VARNOK" for the built-in copies.
QString FolderName(const QString &folder);

// The working folder of a start from the desktop menu: "varnok" in the user's
// data folder, $XDG_DATA_HOME, which is ~/.local/share when unset.
QString DesktopWorkingFolder();

// Makes `folder` the current directory. On first use, when it does not exist
// yet, it is created with copies of the sample band tables (*.dat) of the
// folder `installed` (the installed data folder or the built-in copies; none
// when that is empty), which the user
// may then change; the help texts and the line table stay in `installed`, so
// that an update of the program updates them. Returns an empty string when all
// went well, otherwise what went wrong; the current directory changes only
// when the folder exists.
QString EnterWorkingFolder(const QString &folder, const QString &installed);

// The folder that a text the program only reads (a help text, the line table)
// named `file` is read from: the current directory when it has a file of that
// name, whatever its length, in any case of letters; otherwise `installed` when
// that has one; otherwise `builtIn` when that has it; otherwise the current
// directory, where it is then missing.
QString ReadingFolder(const QString &file, const QString &installed,
                      const QString &builtIn = BuiltInDataFolder());

} // namespace varnok
