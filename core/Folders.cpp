#include "core/Folders.h"

QString& ProgramDir()
{
    static QString dir;
    return dir;
}

QString& DataDir()
{
    static QString dir;
    return dir;
}

QString& UserSettingsDir()
{
    static QString dir;
    return dir;
}

QString& TempDir()
{
    static QString dir;
    return dir;
}
