#pragma once

#include "base/error/AreaError.h"
#include "models/assets/AssetAction.h"

#include <variant>

namespace quorell {

namespace assetapierror {
// An action without a status-change endpoint was asked to change the status.
struct NotAStatusTransition
{
    AssetAction action;
    bool operator==(const NotAStatusTransition &) const = default;
};
struct DownloadUnavailable
{
    bool operator==(const DownloadUnavailable &) const = default;
};
struct CreationUnavailable
{
    bool operator==(const CreationUnavailable &) const = default;
};
struct AssetUnavailable
{
    bool operator==(const AssetUnavailable &) const = default;
};
using Case = std::variant<NotAStatusTransition, DownloadUnavailable, CreationUnavailable, AssetUnavailable>;
} // namespace assetapierror

// The errors of the asset services, in the user's words.
class AssetAPIError final : public AreaError<assetapierror::Case>
{
public:
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("AssetAPIError"); }
    QString message() const override;

    friend bool operator==(const AssetAPIError &a, const AssetAPIError &b) { return a.errorCase() == b.errorCase(); }
};

} // namespace quorell
