#pragma once

#include "services/account/AccountHandle.h"
#include "services/assets/handoff/AssetHandoffContext.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What an asynchronous step of a hand-off or fan-out sheet started with: its
// context and the slot's generation then.
struct AssetHandoffSnapshot
{
    AssetHandoffContext context;
    quint64 generation = 0;
};

// The context a hand-off or fan-out sheet works on, with a generation that
// moves with every other context. A step starts from a snapshot and its
// result counts only while the snapshot is current: the same context, no
// other in between, and the session of the context's account not ended.
class AssetHandoffContextSlot
{
public:
    // The session of the account whose sheet this is.
    explicit AssetHandoffContextSlot(AccountHandle account);

    const std::optional<AssetHandoffContext> &context() const { return m_context; }
    // Whether the context is for the sheet's account and its session goes on.
    bool isSignedIn() const;
    // Another value than the present one (none included) is adopted and
    // moves the generation; true then.
    bool adopt(const std::optional<AssetHandoffContext> &context);
    // None without a context or once isSignedIn() is false.
    std::optional<AssetHandoffSnapshot> snapshot() const;
    bool isCurrent(const AssetHandoffSnapshot &snapshot) const;
    // No other context was adopted since snapshot was taken.
    bool isUnchangedSince(const AssetHandoffSnapshot &snapshot) const { return m_generation == snapshot.generation; }

private:
    AccountHandle m_account;
    std::optional<AssetHandoffContext> m_context;
    quint64 m_generation = 0;
};

} // namespace quorell
