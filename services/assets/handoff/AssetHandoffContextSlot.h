#pragma once

#include "services/assets/handoff/AssetHandoffContext.h"

#include <QtCore/QString>

#include <functional>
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
// other in between, and the context's account still signed in.
class AssetHandoffContextSlot
{
public:
    // The identity-service user signed in now; none when nobody is.
    explicit AssetHandoffContextSlot(std::function<std::optional<QString>()> currentAccountUserID);

    const std::optional<AssetHandoffContext> &context() const { return m_context; }
    // Whether the context's account is the one signed in.
    bool isSignedIn() const;
    // Another value than the present one (none included) is adopted and
    // moves the generation; true then.
    bool adopt(const std::optional<AssetHandoffContext> &context);
    // None without a context or while its account is not signed in.
    std::optional<AssetHandoffSnapshot> snapshot() const;
    bool isCurrent(const AssetHandoffSnapshot &snapshot) const;
    // No other context was adopted since snapshot was taken.
    bool isUnchangedSince(const AssetHandoffSnapshot &snapshot) const { return m_generation == snapshot.generation; }

private:
    std::function<std::optional<QString>()> m_currentAccountUserID;
    std::optional<AssetHandoffContext> m_context;
    quint64 m_generation = 0;
};

} // namespace quorell
