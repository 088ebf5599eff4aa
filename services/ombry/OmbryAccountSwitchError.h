#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

// Why moving the personal assistant to another AI connection failed.
enum class OmbryAccountSwitchErrorCode {
    // The connection no longer exists.
    accountGone,
    // No model could be chosen for that connection.
    noModel,
    // The signed-in account changed while the move ran.
    superseded,
};

class OmbryAccountSwitchError final : public AreaError<OmbryAccountSwitchErrorCode>
{
public:
    using Code = OmbryAccountSwitchErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("OmbryAccountSwitch.SwitchError"); }
    QString message() const override;
    ErrorCategory category() const override;
};

} // namespace quorell
