#pragma once
// The client's folders, program-wide. Every path ends with "/". The data module
// sets DataDir on a library switch; the shared routines read them all.

#include <QString>

// The folder of the program file; only read.
QString& ProgramDir();
// The per-user folder that holds what the program downloads for itself: the
// notice templates and the zip packages while they are handled.
QString& UserProgramDir();
// The data folder of the open library: TempDir + the database file's base name.
QString& DataDir();
// The per-user settings folder.
QString& UserSettingsDir();
// The per-user folder of the library data folders, styles and scripts.
QString& TempDir();

// Sets every folder for this user, with DataDir on the main library, and creates
// UserProgramDir and UserSettingsDir (a failure shows later, in the file operations).
// Runs once at start, before the data module exists.
void InitClientFolders();
