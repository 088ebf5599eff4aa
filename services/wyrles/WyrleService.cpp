/*
 * Loads, creates and deletes one account's wyrles, with the list cached under the session's user
 * id. A creation or deletion checks the account twice: through shouldProceed, handed to the
 * request, and again once the answer is in. After a successful answer the cached list is dropped
 * first, and only then is the workspace store changed. If the account is no longer current, or the
 * store refuses the change, the caller gets NoAuthToken although the backend has already made it.
 */
#include "services/wyrles/WyrleService.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/json/RawValue.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QLoggingCategory>

#include <chrono>
#include <optional>

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcWyrleService, "WyrleService")

namespace {

constexpr std::chrono::milliseconds kWyrleListMaxAge = std::chrono::minutes(5);

// Touches nothing of the service: the cache may outlive its wait.
QCoro::Task<QList<Wyrle>> loadWyrleList(APIClient &api, QString firebaseUserId, CancellationToken token)
{
    qCInfo(lcWyrleService).noquote() << "🏰 Loading wyrles...";
    // A named local: GCC 12 destroys temporaries converted inside a co_await twice.
    std::optional<QString> expectedUserId = std::move(firebaseUserId);
    const QList<Wyrle> wyrles = co_await WyrlesAPI::listWyrles(std::move(expectedUserId), api, std::move(token));
    qCInfo(lcWyrleService).noquote() << QStringLiteral("✅ Loaded %1 wyrles").arg(wyrles.size());
    co_return wyrles;
}

} // namespace

WyrleService::WyrleService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_wyrleCache(m_deps.clock)
{
}

WyrleService::~WyrleService() = default;

QCoro::Task<QList<Wyrle>> WyrleService::fetchWyrles(bool forceRefresh, CancellationToken token)
{
    const QString uid = m_deps.session.userId();
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
    auto load = [&api = m_deps.api, uid](CancellationToken requestToken) {
        // uid is passed by value, so the coroutine owns its copy and doesn't depend on this lambda
        // staying alive.
        return loadWyrleList(api, uid, std::move(requestToken));
    };
    const auto fetched = co_await m_wyrleCache.value(uid, {.maxAge = kWyrleListMaxAge, .forceRefresh = forceRefresh},
        std::move(load), std::move(token));
    co_return fetched.value;
}

QCoro::Task<Wyrle> WyrleService::createWyrle(Creation creation, WorkspaceAccountMutationContext context,
    CancellationToken token)
{
    const QString type = json::rawValue(creation.type);
    qCInfo(lcWyrleService).noquote() << QStringLiteral("🏰 Creating wyrle (%1)").arg(type);
    WyrlesAPI::CreateWyrleRequest body;
    body.name = creation.name;
    body.wyrleType = type;
    body.iconSymbol = creation.iconSymbol;
    body.iconTint = creation.iconTint;
    const std::weak_ptr<const bool> alive = m_lifetime;
    // Taken before the wait, so the later checks ask about the session the call began in.
    const AccountHandle session = m_deps.session.handle();
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    std::function<QCoro::Task<bool>()> shouldProceed = [this, alive, session, context]() -> QCoro::Task<bool> {
        // The order matters: alive is tested first, because isAccountContextCurrent reads members
        // through this. The body never suspends, so its captures are read while the lambda still
        // exists.
        co_return !alive.expired() && session.isCurrent()
            && isAccountContextCurrent(context.firebaseUserID, context.sessionGeneration);
    };
    QString expectedUserId = context.firebaseUserID;
    const Wyrle created = co_await guarded(alive,
        WyrlesAPI::createWyrle(std::move(body), std::move(expectedUserId), std::move(shouldProceed), m_deps.api,
            std::move(token)));
    // Done before the account check below, since the backend's list has changed even when that
    // check throws.
    m_wyrleCache.invalidateAll();
    // The tests run left to right: an ended session leaves the store untouched, and an absent
    // store is caught before it is dereferenced. A false result from the insertion ends in the
    // same error.
    if (!session.isCurrent() || !m_deps.store || !m_deps.store->insertCreatedWyrle(created, context))
        throw APIError(apierror::NoAuthToken{});
    qCInfo(lcWyrleService).noquote() << QStringLiteral("✅ Created wyrle");
    co_return created;
}

QCoro::Task<void> WyrleService::deleteWyrle(QString wyrleId, WorkspaceAccountMutationContext context,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    const AccountHandle session = m_deps.session.handle();
    auto shouldProceed = [this, alive, session, context]() -> QCoro::Task<bool> {
        co_return !alive.expired() && session.isCurrent()
            && isAccountContextCurrent(context.firebaseUserID, context.sessionGeneration);
    };
    // wyrleId is copied into the request rather than moved, because removeWyrle needs it after the
    // answer.
    co_await guarded(alive,
        WyrlesAPI::deleteWyrle(wyrleId, context.firebaseUserID, std::move(shouldProceed), m_deps.api,
            std::move(token)));
    m_wyrleCache.invalidateAll();
    if (!session.isCurrent() || !m_deps.store || !m_deps.store->removeWyrle(wyrleId, context))
        throw APIError(apierror::NoAuthToken{});
}

bool WyrleService::isAccountContextCurrent(const QString &userId, qint64 generation) const
{
    // m_deps.store is a reference to the optional store, so each call sees whether there is one at
    // that moment. With none the answer is false, which stops a change while signed out.
    return m_deps.store
        && m_deps.store->isAccountMutationContextValid(
            WorkspaceAccountMutationContext{.firebaseUserID = userId, .sessionGeneration = generation});
}

void WyrleService::invalidateCache()
{
    m_wyrleCache.invalidateAll();
}

} // namespace quorell
