#pragma once

#include <QtCore/QLatin1StringView>

namespace quorell {

// The person's AI connections changed: one was added, edited or removed.
struct ProviderAccountsDidChange
{
    static constexpr QLatin1StringView name{"providerAccountsDidChange"};
};

} // namespace quorell
