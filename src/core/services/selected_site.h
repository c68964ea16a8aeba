#pragma once

// The site the operator chose in the frame, as kept in the preferences store. The frame writes it;
// every page reads it anew when it loads.

#include "models/site_list_simple_entity.h"
#include "services/pref_keys.h"
#include "services/storage.h"

#include <optional>

namespace SelectedSite {

// The stored site, or none when nothing readable is stored.
inline std::optional<SiteListSimpleEntity> load()
{
    const std::optional<nlohmann::ordered_json> stored = Storage::getData();
    if (!stored || !stored->is_object())
        return std::nullopt;
    return SiteListSimpleEntity::fromJson(*stored);
}

// The site's id as the decimal text the paths carry; empty, as for no site, when it names no record.
inline QString idText(const SiteListSimpleEntity &site)
{
    const std::optional<qint64> id = site.id.number();
    return id ? QString::number(*id) : QString();
}

inline void store(const SiteListSimpleEntity &site)
{
    Storage::setData(PrefKeys::siteSelect, site.toJson());
}

} // namespace SelectedSite
