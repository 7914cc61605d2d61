#pragma once
// The zip packages that clients download. Each is built from the folder's current
// files on every request, so an upload is part of the next download.

#include <QByteArray>
#include <QString>

namespace server::files {

enum class Package {
    Scripts,       // every file of the server-wide script folder
    DropdownLists, // the drop-down master files (TABLE.lst) and value files (TABLE_n.txt)
    Views,         // every file of the view folder: style.css and TABLE/name.htm
    Reports,       // report definitions (.rpt), label templates (.lab), their catalogues
                   // reports.ini and labels.ini, and the custom views custview.ini
};

// `folder` is the script folder for Scripts, the view folder for Views and the
// library's data folder otherwise.
bool buildPackage(Package kind, const QString& folder, QByteArray* zip, QString* error);

} // namespace server::files
