#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class WyrleCollaborationErrorCode {
    // The invitation's address was empty once trimmed.
    emptyEmailAddress,
};

// What the people of a wyrle refuse before any request is made.
class WyrleCollaborationError final : public AreaError<WyrleCollaborationErrorCode>
{
public:
    using Code = WyrleCollaborationErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("WyrleCollaborationService"); }
    QString message() const override;
};

} // namespace quorell
