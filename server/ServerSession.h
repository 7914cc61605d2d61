#pragma once
// The server's state for one client connection: the open library (the main library
// "db.fdb" at first) and its attachment, the blank template and users attachments
// (opened when first needed), the statement last prepared for each provider and the
// schema-listing mode. Runs the client's calls: "TServerMethods1.<Name>" through the
// method table, "DSProvider.Open" and "DSProvider.ApplyUpdates" for the providers.

#include "platform/remote/Session.h"
#include "server/Providers.h"
#include "server/db/FbDatabase.h"

#include <QHash>
#include <QString>
#include <memory>

namespace server {

class LibraryServer;
class ServerPaths;

class ServerSession : public remote::Session {
public:
    explicit ServerSession(LibraryServer& server);
    ~ServerSession() override;

    bool call(const QString& command, QVariantList& values, QString* error) override;

    LibraryServer& server() { return server_; }
    const ServerPaths& paths() const;

    // Database file name of the open library ("db.fdb" until a switch).
    QString libraryFile() const { return libraryFile_; }
    // The attachments, opened on first use; null with *error set when that fails. An
    // attachment to a library counts as a use of it (files::LibraryRegistry), so that
    // no other connection deletes or restores the library meanwhile; while a restore
    // replaces it, attaching waits.
    db::FbDatabase* library(QString* error);
    db::FbDatabase* blank(QString* error);
    db::FbDatabase* users(QString* error);
    db::FbDatabase* database(ProviderDatabase which, QString* error);
    void closeBlank() { blank_.close(); }
    // Opens `dbFile` as the open library; the previous attachment is closed only when
    // the new one opened.
    bool switchLibrary(const QString& dbFile, QString* error);
    // Closes the attachment to the open library; its next use attaches again.
    void closeLibrary();

    void prepareStatement(const Provider& provider, const QString& sql);
    // While on, "DataSetProvider1" lists the tables of the open library.
    void setSchemaMode(bool on) { schemaMode_ = on; }

private:
    bool openProvider(QVariantList& values, QString* error);
    bool applyToProvider(QVariantList& values, QString* error);
    const Provider* provider(const QVariant& name, QString* error) const;
    db::FbDatabase* attach(db::FbDatabase& database, const QString& path, QString* error);
    bool attachLibrary(db::FbDatabase& database, const QString& path, QString* error);

    LibraryServer& server_;
    QString libraryFile_;
    std::unique_ptr<db::FbDatabase> library_;
    db::FbDatabase blank_;
    db::FbDatabase users_;
    QHash<QString, QString> statements_;
    bool schemaMode_ = false;
};

} // namespace server
