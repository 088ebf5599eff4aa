/*
 * Keeps the signed-in session in memory, mirrors it to the secret store and tells listeners when
 * it changes. The constructor schedules a restore, which reads the stored session, tries to renew
 * its token and then greets the listeners; a locked keyring postpones that greeting until a later
 * read gets past the lock or someone signs in. Replacing the session raises m_generation, and
 * coroutines compare the number they started with after a wait, so that late results don't
 * overwrite a newer state. Store operations queue in inStoreTurn and run one at a time.
 */
#include "platform/identity/HostedIdentityClient.h"

#include "base/async/Cancelled.h"
#include "base/async/Guarded.h"
#include "platform/identity/IdentityError.h"
#include "platform/info/InfoDictionary.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>
#include <map>
#include <vector>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcIdentity, "identity")

const QString kStoredUid = QStringLiteral("uid");
const QString kStoredEmail = QStringLiteral("email");
const QString kStoredDisplayName = QStringLiteral("display_name");
const QString kStoredRefreshToken = QStringLiteral("refresh_token");

} // namespace

const QString HostedIdentityClient::kSecretService = QStringLiteral("com.quorell.identity");

struct HostedIdentityClient::Listeners
{
    struct Entry
    {
        StateListener listener;
        // Told the state at least once: the first call is the greeting.
        bool greeted = false;
    };
    // Ordered by id, and ids only grow, so listeners are called in the order they were added.
    std::map<quint64, Entry> entries;
    quint64 nextId = 1;
};

namespace {

class IdentityListenerHandle final : public IdentityStateListenerHandle
{
public:
    explicit IdentityListenerHandle(std::function<void()> remove)
        : m_remove(std::move(remove))
    {
    }
    ~IdentityListenerHandle() override { m_remove(); }

private:
    std::function<void()> m_remove;
};

} // namespace

HostedIdentityClient::HostedIdentityClient(Dependencies dependencies)
    : m_transport(dependencies.transport)
    , m_secrets(dependencies.secrets)
    , m_clock(dependencies.clock)
    , m_endpoint(IdentityEndpoint::fromInfo(dependencies.info))
    , m_listeners(std::make_shared<Listeners>())
{
    if (!m_endpoint && dependencies.info.value(InfoKey::identityOrigin))
        qCWarning(lcIdentity)
            << "The identity origin is not https (or http to loopback) or has no API key: sign-in is off.";
    m_tasks.startLater([this](CancellationToken token) { return restore(std::move(token)); });
}

HostedIdentityClient::~HostedIdentityClient()
{
    // Coroutines that hold this token throw at their next check after a wait, before they touch
    // members that are gone.
    m_lifetime.cancel();
}

std::optional<IdentityAppConfiguration> HostedIdentityClient::appConfiguration() const
{
    if (!m_endpoint)
        return std::nullopt;
    return m_endpoint->app;
}

std::optional<IdentityUser> HostedIdentityClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

std::unique_ptr<IdentityStateListenerHandle> HostedIdentityClient::addStateListener(StateListener listener)
{
    const quint64 id = m_listeners->nextId++;
    m_listeners->entries.emplace(id, Listeners::Entry{.listener = std::move(listener)});
    // Before the restore has ended, its end greets every listener.
    if (m_restored) {
        // If a session change tells this listener before the task runs, the greeting is skipped,
        // so it doesn't hear the same state twice.
        m_tasks.startLater([this, id](CancellationToken) -> QCoro::Task<void> {
            tell(id, true);
            co_return;
        });
    }
    // A weak pointer lets a handle outlive the client: its removal then finds no table and does
    // nothing.
    const std::weak_ptr<Listeners> listeners = m_listeners;
    return std::make_unique<IdentityListenerHandle>([listeners, id] {
        if (const auto table = listeners.lock())
            table->entries.erase(id);
    });
}

void HostedIdentityClient::tell(quint64 listenerId, bool unlessGreeted)
{
    const auto found = m_listeners->entries.find(listenerId);
    if (found == m_listeners->entries.end() || (unlessGreeted && found->second.greeted))
        return;
    found->second.greeted = true;
    // A copy: the listener may remove itself while it runs.
    const StateListener listener = found->second.listener;
    guarded(listener)(currentUser());
}

void HostedIdentityClient::tellAll(bool unlessGreeted)
{
    // Ids are copied because a listener that changes the map could invalidate an iterator. An id
    // removed during the round is simply not found by tell.
    std::vector<quint64> ids;
    for (const auto &[id, entry] : m_listeners->entries)
        ids.push_back(id);
    // A listener may add or remove listeners, or change the user again: each
    // call hears the state as it is then.
    for (const quint64 id : ids)
        tell(id, unlessGreeted);
}

void HostedIdentityClient::finishRestore()
{
    // Set before the calls, so that a listener added by one of them schedules its own greeting;
    // this round's list of ids no longer includes it.
    m_restored = true;
    tellAll(true);
}

void HostedIdentityClient::setSession(std::optional<Session> session)
{
    // Taken before the change, so that a sign-out counts as one, while going from no session to no
    // session tells nobody.
    const auto before = currentUser();
    changeKeeping([&] {
        m_session = std::move(session);
        ++m_generation;
        // The new state's own keep decides.
        m_unkept.reset();
        // A session made while the restore waited for the keyring is newer
        // than anything stored: the wait is over.
        if (std::exchange(m_unread, std::nullopt))
            m_restored = true;
    });
    // A new sign-in of the same user is a change too: the session is new.
    // Before the restore has ended, its end tells everyone.
    if (m_restored && (before || m_session))
        tellAll(false);
}

QCoro::Task<void> HostedIdentityClient::restore(CancellationToken alive)
{
    const quint64 generation = m_generation;
    std::optional<Session> stored;
    std::optional<SecretStoreError::Kind> unread;
    // Without an endpoint nothing is read, but the restore still ends and greets the listeners
    // with no user.
    if (m_endpoint) {
        try {
            stored = co_await readStoredSession();
        } catch (const SecretStoreError &error) {
            qCWarning(lcIdentity) << "The stored session could not be read:" << error.message();
            // The person can unlock the keyring; nothing else they could do
            // would let the session be read later.
            if (error.kind() == SecretStoreError::Kind::locked)
                unread = error.kind();
        }
        alive.throwIfCancelled();
    }
    // A sign-in meanwhile is newer than anything stored (and has ended any wait).
    const bool current = generation == m_generation;
    // A repeated read that succeeds clears the earlier lock here. If a sign-in came first,
    // setSession has already cleared it and this result is dropped.
    if (current)
        changeKeeping([&] { m_unread = unread; });
    // Still locked: listeners stay ungreeted, since telling them now would report a signed-out
    // user who may only be waiting for the keyring.
    if (m_unread)
        co_return;
    // Assigned directly, not through setSession, so that listeners first hear of the user after
    // the renewal has been tried.
    if (stored && current) {
        m_session = std::move(stored);
        const quint64 restored = ++m_generation;
        const auto refresh = [this, restored](CancellationToken token) {
            return refreshIdToken(restored, std::move(token));
        };
        try {
            co_await m_refreshes.run(restored, refresh);
        } catch (const Cancelled &) {
            throw;
        } catch (const IdentityError &error) {
            // A refused token has ended the session; anything else keeps it.
            qCInfo(lcIdentity) << "The stored session was not renewed:" << error.errorCode();
        }
        alive.throwIfCancelled();
    }
    // Also reached when nothing was stored or a sign-in came first. Listeners that have already
    // been greeted aren't told again.
    finishRestore();
}

QString HostedIdentityClient::secretAccount() const
{
    // Reading, writing and removing must all use this same name, or a stored session would be
    // missed or left behind.
    return m_endpoint && m_endpoint->app.projectId ? *m_endpoint->app.projectId : QStringLiteral("default");
}

QCoro::Task<std::optional<HostedIdentityClient::Session>> HostedIdentityClient::readStoredSession()
{
    const auto secret = co_await m_secrets.read(kSecretService, secretAccount());
    if (!secret)
        co_return std::nullopt;
    // Malformed JSON yields an empty object, so it fails the check for uid and refresh token below
    // and counts as signed out.
    const QJsonObject object = QJsonDocument::fromJson(*secret).object();
    const QString uid = object.value(kStoredUid).toString();
    const QString refreshToken = object.value(kStoredRefreshToken).toString();
    if (uid.isEmpty() || refreshToken.isEmpty()) {
        qCWarning(lcIdentity) << "The stored session is unreadable; signed out.";
        co_return std::nullopt;
    }
    // Keeps a missing value apart from an empty one: an absent key gives nothing, while an empty
    // string stays a value.
    const auto text = [&object](const QString &key) {
        const QJsonValue value = object.value(key);
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    // The ID token is never stored, so restore has to request one with the refresh token.
    Session restored;
    restored.user.uid = uid;
    restored.user.displayName = text(kStoredDisplayName);
    restored.user.email = text(kStoredEmail);
    restored.refreshToken = refreshToken;
    co_return restored;
}

QCoro::Task<void> HostedIdentityClient::inStoreTurn(std::function<QCoro::Task<void>()> operation,
    CancellationToken alive)
{
    SharedCompletion<void> mine;
    // Taking the place in the queue happens before the first wait. With operations A, B and C, B
    // waits for A and C waits for B, even if all are requested at once.
    const auto previous = std::exchange(m_lastStore, mine);
    if (previous) {
        try {
            co_await previous->wait();
        } catch (...) {
            // An earlier operation's failure is its caller's.
        }
    }
    // The error is held back until mine has finished; thrown directly, it would leave the next
    // operation waiting forever.
    std::exception_ptr error;
    try {
        alive.throwIfCancelled();
        co_await operation();
    } catch (...) {
        error = std::current_exception();
    }
    mine.finish();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> HostedIdentityClient::storeSession(quint64 generation, CancellationToken alive)
{
    // A named operation: GCC 12 destroys a temporary made inside co_await twice.
    std::function<QCoro::Task<void>()> store = [this, generation]() -> QCoro::Task<void> {
        // Checked when the turn comes, not when it was requested. If generation 4 is queued and a
        // sign-in makes it 5, the operation for 4 writes nothing and 5 stores its own session.
        if (generation != m_generation)
            co_return;
        if (!m_session) {
            co_await m_secrets.remove(kSecretService, secretAccount());
            co_return;
        }
        QJsonObject object{{kStoredUid, m_session->user.uid}, {kStoredRefreshToken, m_session->refreshToken}};
        // Absent fields are left out, so that readStoredSession gives them back as absent.
        if (m_session->user.email)
            object.insert(kStoredEmail, *m_session->user.email);
        if (m_session->user.displayName)
            object.insert(kStoredDisplayName, *m_session->user.displayName);
        co_await m_secrets.write(kSecretService, secretAccount(), QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    co_await inStoreTurn(std::move(store), std::move(alive));
}

// A store that refuses doesn't undo the sign-in: the failure is recorded in m_unkept and the
// session lives on in memory. Cancellation and other errors still reach the caller.
QCoro::Task<void> HostedIdentityClient::keepSession(quint64 generation, CancellationToken alive)
{
    std::optional<SecretStoreError::Kind> refused;
    try {
        co_await storeSession(generation, alive);
    } catch (const SecretStoreError &error) {
        qCWarning(lcIdentity) << "The session could not be kept for the next start:" << error.message();
        refused = error.kind();
    }
    alive.throwIfCancelled();
    // A newer state's own keep speaks for it.
    if (generation != m_generation)
        co_return;
    // Success leaves refused empty, which clears the failure of an earlier attempt.
    changeKeeping([&] { m_unkept = refused; });
}

void HostedIdentityClient::changeKeeping(const std::function<void()> &change)
{
    // Both values are compared around the change, so the observer is called only when one differs:
    // a second failure of the same kind stays silent.
    const auto before = std::pair(sessionKeepingFailure(), m_unread);
    change();
    if (std::pair(sessionKeepingFailure(), m_unread) != before && m_keepingObserver)
        guarded(m_keepingObserver)();
}

std::optional<SecretStoreError::Kind> HostedIdentityClient::sessionKeepingFailure() const
{
    // With no session there is nothing to keep, so a recorded failure isn't reported.
    return m_session ? m_unkept : std::nullopt;
}

QCoro::Task<void> HostedIdentityClient::readSessionAgain()
{
    if (!m_unread || m_readingAgain)
        co_return;
    // Stays set across the wait, so a second call meanwhile returns at once and doesn't start
    // another restore.
    m_readingAgain = true;
    co_await restore(m_lifetime.token());
    m_readingAgain = false;
}

QCoro::Task<void> HostedIdentityClient::keepSessionAgain()
{
    if (!m_unkept || m_keepingAgain)
        co_return;
    m_keepingAgain = true;
    const CancellationToken alive = m_lifetime.token();
    // Uses the generation of this moment: if the session is replaced during the wait, this
    // attempt's outcome is ignored and the new session's own keep decides.
    co_await keepSession(m_generation, alive);
    m_keepingAgain = false;
}

} // namespace quorell
