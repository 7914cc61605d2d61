// tamberlo-admin: the Library Administrator. Shows the splash, creates the data
// module, which runs the start-up sequence against the application server, and
// ends when start-up failed.

#include "core/AboutBox.h"
#include "core/DataModule.h"
#include "core/Folders.h"
#include "core/Globals.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamberlo-admin"));
    QApplication::setOrganizationName(QStringLiteral("Tamberlo"));

    StationMode = QStringLiteral("L");
    IsAdminStation = true;

    auto* splash = new TAboutBox;
    AboutBox = splash;
    splash->BitBtn1->hide();
    splash->show();
    QApplication::processEvents();

    int exitCode = 0;
    {
        TDM dm;
        const bool started = dm.DataModuleCreate();
        QApplication::processEvents();
        // The main window opens here once it exists; until then the program ends
        // after a complete start-up.
        exitCode = started ? 0 : 1;
        dm.DataModuleDestroy();
    }
    AboutBox = nullptr;
    delete splash;
    return exitCode;
}
