#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "models/workspace/Wyrle.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class AccountSession;
class Clock;
class WorkspaceStore;
struct WorkspaceAccountMutationContext;

// One account's wyrle list, its creations and deletions. The list is kept for
// five minutes, so the screens that ask for it share one request; it goes
// with the account's session. Main thread only.
class WyrleService
{
public:
    struct Dependencies
    {
        APIClient &api;
        // The signed-in account's workspace, which loses a deleted wyrle; its
        // account context is the currency check. None while signed out.
        const OptionalRef<WorkspaceStore> &store;
        // The cache's clock.
        Clock &clock;
        // The account's session: a creation or deletion answered after it
        // ended changes no store.
        const AccountSession &session;
    };

    // What a new wyrle is made with.
    struct Creation
    {
        QString name{};
        WyrleType type{WyrleType::personal};
        QString iconSymbol{};
        // An IconTint's raw name.
        QString iconTint{};
    };

    explicit WyrleService(Dependencies dependencies);
    WyrleService(const WyrleService &) = delete;
    WyrleService &operator=(const WyrleService &) = delete;
    // Cancels the loads in flight; their callers get Cancelled.
    ~WyrleService();

    // The account's wyrles: a list younger than five minutes is served again
    // unless forced, and a running load is joined; the endpoint's failures.
    QCoro::Task<QList<Wyrle>> fetchWyrles(bool forceRefresh, CancellationToken token = {});
    // Deletes the wyrle on the backend for the context's account, then drops
    // every cached list and removes the wyrle from the store. APIError
    // noAuthToken when the account changed before the request (nothing is
    // sent) or after it, its session included (the store keeps the wyrle;
    // the deletion stands).
    QCoro::Task<void> deleteWyrle(QString wyrleId, WorkspaceAccountMutationContext context,
        CancellationToken token = {});
    // Creates the wyrle on the backend for the context's account, then drops
    // every cached list and records the wyrle in the store. APIError
    // noAuthToken when the account changed before the request (nothing is
    // sent) or after it, its session included (the wyrle exists on the server
    // but not in the store).
    QCoro::Task<Wyrle> createWyrle(Creation creation, WorkspaceAccountMutationContext context,
        CancellationToken token = {});
    // Whether the store still holds userId's workspace in the session of
    // generation, with userId signed in.
    bool isAccountContextCurrent(const QString &userId, qint64 generation) const;
    // Drops every cached list (after the user joined a wyrle).
    void invalidateCache();

private:
    Dependencies m_deps;
    // Keyed by the session's user alone.
    KeyedFreshRequestCache<QString, QList<Wyrle>> m_wyrleCache;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
