/*
 * Maps each share lifetime to its label and its length; the two switches must agree, since the
 * label promises what the interval grants.
 */
#include "models/assets/AssetShareExpiry.h"

namespace quorell {

QString label(AssetShareExpiry expiry)
{
    switch (expiry) {
    case AssetShareExpiry::oneDay:
        return QStringLiteral("1 day");
    case AssetShareExpiry::sevenDays:
        return QStringLiteral("7 days");
    case AssetShareExpiry::thirtyDays:
        return QStringLiteral("30 days");
    }
    Q_UNREACHABLE();
}

std::chrono::seconds interval(AssetShareExpiry expiry)
{
    using namespace std::chrono_literals;
    switch (expiry) {
    case AssetShareExpiry::oneDay:
        return 24h;
    case AssetShareExpiry::sevenDays:
        // 7 * 24h is 168 hours, which converts to 604800 seconds without loss.
        return 7 * 24h;
    case AssetShareExpiry::thirtyDays:
        return 30 * 24h;
    }
    // A value outside the enum is undefined behaviour here.
    Q_UNREACHABLE();
}

} // namespace quorell
