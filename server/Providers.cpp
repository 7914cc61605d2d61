/*
 * Looks a provider up by its exact name among the four defined providers, and returns null when
 * none matches.
 */
#include "server/Providers.h"

namespace server {

const Provider* findProvider(const QString& name)
{
    for (const Provider* p : {&LibraryProvider, &TmpProvider, &BlankProvider, &UsersProvider})
        if (name == QLatin1String(p->name))
            return p;
    return nullptr;
}

} // namespace server
