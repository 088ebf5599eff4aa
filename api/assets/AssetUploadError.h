#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QHashFunctions>

namespace quorell {

enum class AssetUploadErrorCase {
    // A chunk could not be read whole at its place: the file is not the one
    // the upload began with.
    fileChanged,
    // The server cut the file in a way that does not fit it (a chunk size out
    // of bounds, a count or size other than the file's); nothing was sent.
    unusableSession,
};

// The failures of a chunked upload that are the upload's own.
class AssetUploadError final : public AreaError<AssetUploadErrorCase>
{
public:
    using Case = AssetUploadErrorCase;
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("AssetUploadError"); }
    QString message() const override;

    friend bool operator==(const AssetUploadError &a, const AssetUploadError &b)
    {
        return a.errorCase() == b.errorCase();
    }
    friend size_t qHash(const AssetUploadError &error, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(error.errorCase()), seed);
    }
};

} // namespace quorell
