/*
 * Holds an XSQLDA sized for a chosen number of variables and, once a statement is described, one
 * buffer that holds every variable's data slot, plus a vector of null indicators. Both stay valid
 * until the next allocateBuffers or the descriptor's end.
 */
#include "server/db/SqlDescriptor.h"

#include <cstring>

namespace server::db {

namespace {

int slotSize(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    // A VARCHAR is stored as a 2-byte length followed by its characters, so its slot is 2 bytes
    // larger than sqllen.
    case SQL_VARYING: return v.sqllen + 2;
    case SQL_NULL: return 0;
    default: return v.sqllen;
    }
}

} // namespace

SqlDescriptor::SqlDescriptor(int capacity)
{
    reset(capacity);
}

void SqlDescriptor::reset(int capacity)
{
    // A capacity below 1 still allocates room for one variable.
    const int n = capacity < 1 ? 1 : capacity;
    const size_t bytes = XSQLDA_LENGTH(n);
    storage_ = std::make_unique<char[]>(bytes);
    std::memset(storage_.get(), 0, bytes);
    get()->version = SQLDA_VERSION1;
    get()->sqln = ISC_SHORT(n);
}

void SqlDescriptor::allocateBuffers()
{
    const int n = count();
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += (slotSize(var(i)) + 7) & ~7;
    data_ = QByteArray(total, Qt::Uninitialized);
    indicators_.assign(size_t(n), 0);
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = var(i);
        v.sqldata = data_.data() + offset;
        v.sqlind = &indicators_[size_t(i)];
        offset += (slotSize(v) + 7) & ~7;
    }
}

} // namespace server::db
