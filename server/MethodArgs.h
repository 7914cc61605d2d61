#pragma once
// Reading the positional values of a call and reporting a failure.

#include <QString>
#include <QVariantList>

namespace server {

// The text at `index`; empty when the client sent none (a parameter left out, or null).
inline QString textArg(const QVariantList& values, int index)
{
    return values.value(index).toString();
}

// Makes room for `count` var parameters that the client may have left out.
inline void ensureValues(QVariantList& values, int count)
{
    while (values.size() < count)
        values.append(QVariant());
}

inline bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace server
