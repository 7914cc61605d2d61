/*
 * Drives Firebird's services API. Each request is a parameter block of tag, length and value
 * items. ServiceManager attaches with the user and password taken from ISC_USER and ISC_PASSWORD,
 * falling back to defaults when they are unset. It then starts the action and polls for report
 * lines into the log until the engine sends no more. The service handle is detached in the
 * destructor, so an early return does not leave it attached.
 */
#include "server/files/FbBackup.h"

#include "server/db/FbStatus.h"

#include <QByteArray>
#include <QFile>
#include <ibase.h>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

using db::FbStatus;

// The length takes one byte, so this suits values of at most 255 bytes.
void appendShortItem(QByteArray* spb, char tag, const QByteArray& value) {
    spb->append(tag);
    spb->append(char(value.size()));
    spb->append(value);
}

// The length is two bytes, low byte first: a 300-byte path gives 0x2C, then 0x01.
void appendLongItem(QByteArray* spb, char tag, const QByteArray& value) {
    spb->append(tag);
    spb->append(char(value.size() & 0xff));
    spb->append(char((value.size() >> 8) & 0xff));
    spb->append(value);
}

// The value is four bytes, least significant first, and has no length byte.
void appendInteger(QByteArray* spb, char tag, quint32 value) {
    spb->append(tag);
    for (int shift = 0; shift < 32; shift += 8)
        spb->append(char((value >> shift) & 0xff));
}

// One attachment to the engine's service manager, detached when it goes out of scope.
class ServiceManager {
public:
    ~ServiceManager() {
        // The handle is non-zero only after a successful attach; the detach status is not looked
        // at.
        if (handle_) {
            FbStatus status;
            isc_service_detach(status.vector, &handle_);
        }
    }

    bool attach(QString* error) {
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        appendShortItem(&spb, isc_spb_user_name, qEnvironmentVariable("ISC_USER", u"SYSDBA"_s).toUtf8());
        appendShortItem(&spb, isc_spb_password,
                        qEnvironmentVariable("ISC_PASSWORD", u"masterkey"_s).toUtf8());
        FbStatus status;
        char name[] = "service_mgr";
        isc_service_attach(status.vector, 0, name, &handle_, static_cast<unsigned short>(spb.size()),
                           spb.constData());
        return check(status, error);
    }

    // Starts the action and collects its report line by line until it ends; a failure
    // of the action itself is reported through the status of the last query.
    bool run(const QByteArray& request, QStringList* log, QString* error) {
        FbStatus status;
        isc_service_start(status.vector, &handle_, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData());
        if (!check(status, error))
            return false;
        // Asks for one report line per query.
        const char items[] = {isc_info_svc_line};
        char buffer[8192];
        for (;;) {
            isc_service_query(status.vector, &handle_, nullptr, 0, nullptr, sizeof items, items,
                              sizeof buffer, buffer);
            if (!check(status, error))
                return false;
            // A reply that does not start with a line item means the engine has nothing more to
            // report.
            if (buffer[0] != isc_info_svc_line)
                return true;
            // The line's length is a 2-byte little-endian integer, and the text follows right
            // after it.
            const int length = isc_vax_integer(buffer + 1, 2);
            // An empty line marks the end of the action's output.
            if (length == 0)
                return true;
            log->append(QString::fromUtf8(buffer + 3, length));
        }
    }

private:
    static bool check(const FbStatus& status, QString* error) {
        if (!status.failed())
            return true;
        *error = status.message();
        return false;
    }

    isc_svc_handle handle_ = 0;
};

} // namespace

bool backupDatabase(const QString& database, const QString& backupFile, QStringList* log, QString* error) {
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    appendLongItem(&request, isc_spb_dbname, QFile::encodeName(database));
    appendLongItem(&request, isc_spb_bkp_file, QFile::encodeName(backupFile));
    // Verbose makes the engine send the progress lines that run() collects into the log.
    request.append(char(isc_spb_verbose));
    ServiceManager service;
    return service.attach(error) && service.run(request, log, error);
}

bool restoreDatabase(const QString& backupFile, const QString& database, QStringList* log, QString* error) {
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    appendLongItem(&request, isc_spb_bkp_file, QFile::encodeName(backupFile));
    appendLongItem(&request, isc_spb_dbname, QFile::encodeName(database));
    // Asks the engine to create the database, not to replace an existing one.
    appendInteger(&request, isc_spb_options, isc_spb_res_create);
    request.append(char(isc_spb_verbose));
    ServiceManager service;
    return service.attach(error) && service.run(request, log, error);
}

} // namespace server::files
