#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// In the order of the reports' codes, 1 and 2.
enum class HermesSessionRecoveryErrorCode {
    // The session offers no answer that can be used.
    answerUnavailable,
    // The answer does not go on from the text already shown.
    outputDiverged,
};

// The answer of a Hermes run could not be recovered from its session: code
// 1 "Hermes session answer unavailable", code 2 "Hermes recovery output
// diverged". The server's own text is never part of it.
class HermesSessionRecoveryError final : public AreaError<HermesSessionRecoveryErrorCode>
{
public:
    using Code = HermesSessionRecoveryErrorCode;
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("HermesSessionRecovery"); }
    QString message() const override;
};

} // namespace quorell
