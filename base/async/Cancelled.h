#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// The error of an operation that was cancelled on purpose. A network reply
// that we aborted maps to it too; a transfer timeout does not. It is no
// failure: callers catch it first and report a cancellation, so it claims no
// category (unknown).
class Cancelled final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("CancellationError"); }
    QString message() const override { return QStringLiteral("The operation was cancelled."); }
};

} // namespace quorell
