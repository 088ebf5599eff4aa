#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class ShareErrorKind {
    fileChanged,        // a downloaded file no longer matches its listed checksum
    unexpectedResponse, // the backend's reply breaks what the share flow expects of it
};

// A failure of making an external share link that is neither the network's
// nor the client's. Its sentence is the one the share sheet shows.
class ShareError final : public AreaError<ShareErrorKind>
{
public:
    using Kind = ShareErrorKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("ShareError"); }
    QString message() const override;

    friend bool operator==(const ShareError &a, const ShareError &b) { return a.kind() == b.kind(); }
};

} // namespace quorell
