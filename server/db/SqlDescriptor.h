#pragma once
// An XSQLDA with room for its variables and, for result rows, the data and null
// indicators that isc_dsql_fetch fills.

#include <QByteArray>
#include <ibase.h>
#include <memory>
#include <vector>

namespace server::db {

class SqlDescriptor {
public:
    explicit SqlDescriptor(int capacity = 8);

    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(storage_.get()); }
    int count() const { return get()->sqld; }
    XSQLVAR& var(int i) { return get()->sqlvar[i]; }
    const XSQLVAR& var(int i) const { return get()->sqlvar[i]; }

    // After a describe: true when every variable fitted; otherwise grow and describe again.
    bool complete() const { return get()->sqld <= get()->sqln; }
    void grow() { reset(get()->sqld); }

    // Points every variable at its own slot of one buffer (result rows).
    void allocateBuffers();
    bool isNull(int i) const { return (var(i).sqltype & 1) && *var(i).sqlind < 0; }

private:
    void reset(int capacity);

    std::unique_ptr<char[]> storage_;
    QByteArray data_;
    std::vector<ISC_SHORT> indicators_;
};

} // namespace server::db
