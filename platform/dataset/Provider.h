#pragma once
// The link between a client dataset and the provider that fills it. The data module
// implements it over the connection to the application server; a dataset only knows
// this interface.

#include "platform/dataset/DataPacket.h"

#include <QString>

namespace dataset {

class Provider {
public:
    virtual ~Provider() = default;

    // Fetches all rows of the statement behind `providerName`. `commandText` is the
    // statement the dataset was opened with: the implementation prepares it again
    // when the provider last prepared another one (two datasets may share one
    // provider), so a reopen never shows another dataset's rows. Returns false with
    // *error set when the rows cannot be fetched.
    virtual bool openProvider(const QString& providerName, const QString& commandText, DataPacket* packet,
                              QString* error) = 0;

    // Writes `delta` through the provider. maxErrors: 0 stops at the first refused
    // change, -1 tries every change, n tolerates n refusals; when more changes are
    // refused than tolerated nothing is written. Returns false with *error set when
    // the call itself fails (nothing was written); refused changes are reported in
    // *result.
    virtual bool applyUpdates(const QString& providerName, const Delta& delta, int maxErrors,
                              ApplyResult* result, QString* error) = 0;
};

} // namespace dataset
