/*
 * Tracks pushed views through weak tokens and prunes them only on registration.
 */
#include "viewmodels/shell/UncataloguedPushes.h"

#include <algorithm>

namespace quorell {

void UncataloguedPushes::registerToken(QObject *token)
{
    m_tokens.removeIf([](const Weak &entry) { return entry.token.isNull(); });
    const bool known =
        std::any_of(m_tokens.cbegin(), m_tokens.cend(), [token](const Weak &entry) { return entry.token == token; });
    // A null token still prunes the list but is never added.
    if (token && !known)
        m_tokens.append(Weak{token});
}

bool UncataloguedPushes::hasLiveEntry() const
{
    // Dead entries may linger, so a non-empty list proves nothing.
    return std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const Weak &entry) { return !entry.token.isNull(); });
}

} // namespace quorell
