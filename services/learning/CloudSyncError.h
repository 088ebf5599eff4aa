#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// Sync across devices was asked for while no usable cloud account is signed
// in; error code 1.
class CloudSyncError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("CloudSync"); }
    QString message() const override { return QStringLiteral("Sync across devices isn't available on this computer."); }
};

} // namespace quorell
