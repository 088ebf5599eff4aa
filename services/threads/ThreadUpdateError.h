#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class ThreadUpdateErrorCode {
    // The thread was deleted here while the change was on its way; the
    // backend took the change, but the store and the screens are left alone.
    deletedMeanwhile,
};

class ThreadUpdateError final : public AreaError<ThreadUpdateErrorCode>
{
public:
    using Code = ThreadUpdateErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("ThreadService.UpdateError"); }
    QString message() const override;
};

} // namespace quorell
