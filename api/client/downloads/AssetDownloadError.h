#pragma once

#include "base/error/AreaError.h"

namespace quorell {

enum class AssetDownloadErrorKind {
    incomplete,
    // Raised by the asset flows before a download starts, never by the engine.
    notEnoughSpace,
};

// Why an asset file could not be had, in the user's words.
class AssetDownloadError final : public AreaError<AssetDownloadErrorKind>
{
public:
    using Kind = AssetDownloadErrorKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("AssetDownloadError"); }
    QString message() const override;

    friend bool operator==(const AssetDownloadError &a, const AssetDownloadError &b) { return a.kind() == b.kind(); }
};

} // namespace quorell
