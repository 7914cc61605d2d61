#pragma once
// The client's folders, program-wide. The data module sets them at start-up and
// on a library switch; the shared routines read them.

#include <QString>

// The folder of the program file; only read.
QString& ProgramDir();
// The data folder of the open library.
QString& DataDir();
// The per-user settings folder.
QString& UserSettingsDir();
// The folder for temporary files.
QString& TempDir();
