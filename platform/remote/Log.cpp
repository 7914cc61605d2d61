/*
 * Defines the transport's logging category, which shows info messages and above by default.
 */
#include "platform/remote/Log.h"

namespace remote {
Q_LOGGING_CATEGORY(lcRpc, "tamberlo.rpc", QtInfoMsg)
}
