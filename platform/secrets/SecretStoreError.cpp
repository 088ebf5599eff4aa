#include "platform/secrets/SecretStoreError.h"

namespace quorell {

SecretStoreError::SecretStoreError(Kind kind, QString detail)
    : AreaError(kind)
    , m_detail(std::move(detail))
{
}

QString SecretStoreError::message() const
{
    switch (kind()) {
    case Kind::noBackend:
        return QStringLiteral("No secure storage is available. Start your desktop\u2019s keyring "
                              "(Secret Service) and try again.");
    case Kind::accessDenied:
        return QStringLiteral("Quorell wasn\u2019t allowed to use your keyring. Unlock it, allow "
                              "access and try again.");
    case Kind::other:
        break;
    }
    if (m_detail.isEmpty())
        return QStringLiteral("Quorell couldn\u2019t use your keyring. Try again.");
    return QStringLiteral("Quorell couldn\u2019t use your keyring (%1). Try again.").arg(m_detail);
}

} // namespace quorell
