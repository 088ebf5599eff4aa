#include "localagent/runtimes/HermesSessionRecoveryError.h"

namespace quorell {

QString HermesSessionRecoveryError::message() const
{
    switch (errorCase()) {
    case Code::answerUnavailable:
        return QStringLiteral("Hermes session answer unavailable");
    case Code::outputDiverged:
        return QStringLiteral("Hermes recovery output diverged");
    }
    return QStringLiteral("Hermes session answer unavailable");
}

} // namespace quorell
