#pragma once
// Fetches a cover picture address over HTTP(S) into memory.

#include <QByteArray>
#include <QString>

// The body that `url` answers with, following redirects, without a proxy and with
// cookies kept for the run; empty when the fetch failed or took longer than
// `timeoutMs`. Waits in a local event loop, so the user interface stays live.
QByteArray FetchCoverPicture(const QString& url, int timeoutMs);
