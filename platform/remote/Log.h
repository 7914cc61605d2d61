#pragma once
// Logging category of the remote-method transport.

#include <QLoggingCategory>

namespace remote {
Q_DECLARE_LOGGING_CATEGORY(lcRpc)
}
