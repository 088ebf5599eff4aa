#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// This computer has no push-messaging service to give a messaging token.
class PushMessagingUnavailable final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("PushMessagingError"); }
    QString message() const override { return QStringLiteral("Push messaging is not available on this computer."); }
};

} // namespace quorell
