#pragma once
// Program-wide values set at start-up and read everywhere in the client.

#include <QString>

inline QString StationMode = QStringLiteral("I");
inline bool IsAdminStation = false;
inline QString ServerHost = QStringLiteral("localhost");
inline QString ServerPortStr = QStringLiteral("1230");
inline QString LoginUserId;
inline bool ConnectFailed = false;
inline QString LocalPcName;
inline QString LocalIpAddress;
