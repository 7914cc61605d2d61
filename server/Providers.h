#pragma once
// The dataset providers a client opens and applies its change logs through, and the
// database each of them works on.

#include <QString>

namespace server {

enum class ProviderDatabase { Library, Blank, Users };

struct Provider {
    const char* name;
    ProviderDatabase database;
};

inline constexpr Provider LibraryProvider{"DataSetProvider1", ProviderDatabase::Library};
inline constexpr Provider TmpProvider{"TmpDataSetProvider", ProviderDatabase::Library};
inline constexpr Provider BlankProvider{"BlankDataSetProvider", ProviderDatabase::Blank};
inline constexpr Provider UsersProvider{"DataSetProviderUsers", ProviderDatabase::Users};

// The provider of that name, or null.
const Provider* findProvider(const QString& name);

} // namespace server
