#pragma once
// The one exception type the client's layers raise: a failed server call, a refused
// dataset operation, a field that is not there. Callers that catch it show
// message() once, with the window's own text around it.

#include <QByteArray>
#include <QString>
#include <exception>

class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the connection itself (lost, refused), as opposed to an error the
// server reported for one call.
class ConnectionError : public AppError {
public:
    using AppError::AppError;
};
