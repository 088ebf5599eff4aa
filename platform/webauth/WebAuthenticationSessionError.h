#pragma once

#include "base/error/AreaError.h"

#include <exception>

namespace quorell {

// The web authentication session's own codes; 1 is the user ending the
// sign-in, which sign-in reports count as a cancel.
enum class WebAuthenticationSessionErrorCode : int {
    canceledLogin = 1,
    timedOut = 2,
    cannotOpenBrowser = 3,
};

class WebAuthenticationSessionError final : public AreaError<WebAuthenticationSessionErrorCode>
{
public:
    using Code = WebAuthenticationSessionErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("WebAuthenticationSessionError"); }
    QString message() const override;
    qint64 errorCode() const override { return static_cast<int>(code()); }
    ErrorCategory category() const override;
};

// Whether error is the person ending the sign-in in the browser.
bool isCanceledWebLogin(const std::exception_ptr &error);

} // namespace quorell
