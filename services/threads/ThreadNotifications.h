#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>
#include <type_traits>

namespace quorell {

// The cross-screen notifications about threads and wyrles, posted on the
// NotificationBus. A flag that a poster leaves out reads false.

// A thread was created here; the sidebar shows it before its list reloads.
struct DidCreateThread
{
    static constexpr QLatin1StringView name{"didCreateThread"};
    Thread thread{};
};

// A changed thread was applied to the workspace store.
struct DidUpdateThread
{
    static constexpr QLatin1StringView name{"didUpdateThread"};
    Thread thread{};
};

// The wyrle's thread list should be read again: after a list refresh (with
// the thread that asked for it, when known), or from the change feed once
// the list in the workspace store is current (committed).
struct ThreadListShouldRefresh
{
    static constexpr QLatin1StringView name{"threadListShouldRefresh"};
    QString wyrleId{};
    std::optional<QString> threadId{};
    bool committed = false;
};

// The thread's messages should be read again.
struct ThreadMessagesShouldRefresh
{
    static constexpr QLatin1StringView name{"threadMessagesShouldRefresh"};
    QString threadId{};
    std::optional<QString> wyrleId{};
};

// A wyrle changed; wyrleListLoaded when the whole wyrle list was reloaded.
struct DidUpdateWyrle
{
    static constexpr QLatin1StringView name{"didUpdateWyrle"};
    bool wyrleListLoaded = false;
};

struct WyrleMembershipDidChange
{
    static constexpr QLatin1StringView name{"wyrleMembershipDidChange"};
    QString wyrleId{};
};

struct ArchivedThreadsShouldRefresh
{
    static constexpr QLatin1StringView name{"archivedThreadsShouldRefresh"};
    QString wyrleId{};
};

struct DidDeleteThread
{
    static constexpr QLatin1StringView name{"didDeleteThread"};
    // The signed-in identity-service user it was deleted for; empty when
    // the poster names nobody.
    QString firebaseUserId{};
    QString threadId{};
};

// A wyrle was removed from the workspace store.
struct DidDeleteWyrle
{
    static constexpr QLatin1StringView name{"didDeleteWyrle"};
    // The signed-in identity-service user it was removed for.
    QString firebaseUserId{};
    QString wyrleId{};
};

// Readers for observers that only care about one flag or one wyrle.

inline bool wyrleListLoaded(const DidUpdateWyrle &notification)
{
    return notification.wyrleListLoaded;
}

inline bool isCommitted(const ThreadListShouldRefresh &notification)
{
    return notification.committed;
}

// Whether a deletion posted for posterUserId concerns whoever is signed in:
// one that names nobody does; one that names a user does only while the
// identity client is set up and has that user signed in.
inline bool concernsSignedInUser(const QString &posterUserId, bool identityConfigured,
    const std::optional<QString> &signedInUserId)
{
    if (posterUserId.isEmpty())
        return true;
    return identityConfigured && signedInUserId == posterUserId;
}

// The notification names that wyrle; one posted without a wyrle names none.
template <typename N>
    requires(
        std::is_same_v<decltype(N::wyrleId), QString> || std::is_same_v<decltype(N::wyrleId), std::optional<QString>>)
bool matchesWyrle(const N &notification, const QString &wyrleId)
{
    return notification.wyrleId == wyrleId;
}

} // namespace quorell
