/*
 * Turns a failure kind and an optional detail text into the sentence the person reads; the detail
 * appears only for Kind::other.
 */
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
        return QStringLiteral("Quorell found no desktop keyring (Secret Service) on this computer. Start or set up "
                              "your desktop\u2019s keyring, then try again.");
    case Kind::locked:
        return QStringLiteral("Your desktop keyring is locked. Unlock it, then try again.");
    case Kind::accessDenied:
        return QStringLiteral("Your desktop keyring refused Quorell access. Allow access when it asks, then try "
                              "again.");
    case Kind::other:
        // Leaves the switch for the general texts below, which depend on whether a detail was
        // given.
        break;
    }
    if (m_detail.isEmpty())
        return QStringLiteral("Quorell couldn\u2019t use your desktop keyring. Try again.");
    // A detail of "timed out" reads "… desktop keyring (timed out). Try again."
    return QStringLiteral("Quorell couldn\u2019t use your desktop keyring (%1). Try again.").arg(m_detail);
}

} // namespace quorell
