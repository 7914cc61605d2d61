/*
 * Provides the session behind the remote test server and the factory that makes it. login records
 * every attempt under a mutex, then returns a TestSession only for the fixed user and password.
 * Each session dispatches on the part of the command after the first dot. Block ties the session
 * to the test through the factory's two semaphores, so a test using it must release one.
 */
#include "tests/remote/TestSessions.h"

#include <QMutexLocker>

namespace {

QString typeNameOf(const QVariant& value) {
    // An invalid QVariant has no type name, so it is reported as "null".
    return value.isValid() ? QLatin1String(value.typeName()) : QStringLiteral("null");
}

class TestSession : public remote::Session {
public:
    explicit TestSession(TestFactory* factory) : factory_(factory) {}

    bool call(const QString& command, QVariantList& values, QString* error) override {
        // section(u'.', 1) keeps everything after the first dot, so "TServerMethods1.EchoString"
        // dispatches as "EchoString".
        const QString method = command.section(u'.', 1);
        if (method == u"EchoString") {
            // value(0) returns an invalid QVariant on an empty list, so an echo with no arguments
            // appends null instead of reading out of range.
            values.append(values.value(0));
        } else if (method == u"Mirror") { // the values as they arrived, with their types
            QStringList types;
            for (const QVariant& value : values)
                types.append(typeNameOf(value));
            values.append(types.join(u','));
        } else if (method == u"Bump") { // writes every var parameter back
            values[0] = values[0].toInt() + 1;
            values[1] = values[1].toLongLong() * 2;
            values[2] = QString(values[2].toString() + u'!');
            values[3] = !values[3].toBool();
            QByteArray bytes = values[4].toByteArray();
            std::reverse(bytes.begin(), bytes.end());
            values[4] = bytes;
            values.append(true);
        } else if (method == u"Block") {
            factory_->entered.release();
            // The timed wait bounds the block at 20 seconds even if no test releases it.
            factory_->release.tryAcquire(1, 20000);
            values.append(true);
        } else if (method == u"Unsendable") {
            values.append(1.5);
        } else {
            *error = QStringLiteral("No method %1.").arg(command);
            return false;
        }
        return true;
    }

private:
    TestFactory* factory_;
};

} // namespace

remote::Credentials TestFactory::goodCredentials() {
    return {QStringLiteral("Ladmin"), QStringLiteral("s3cret"), QStringLiteral("7")};
}

std::unique_ptr<remote::Session> TestFactory::login(const remote::Credentials& credentials,
                                                    const QString& peerAddress, QString* error) {
    {
        // Server threads can log in at the same time, so appends to attempts_ are serialized.
        QMutexLocker lock(&mutex_);
        attempts_.append(credentials.user + u'/' + credentials.password + u'/' + credentials.uniqueId + u'@' +
                         peerAddress);
    }
    const remote::Credentials good = goodCredentials();
    if (credentials.user != good.user || credentials.password != good.password) {
        *error = QStringLiteral("Invalid user name or password.");
        return nullptr;
    }
    return std::make_unique<TestSession>(this);
}

QStringList TestFactory::attempts() const {
    QMutexLocker lock(&mutex_);
    return attempts_;
}
