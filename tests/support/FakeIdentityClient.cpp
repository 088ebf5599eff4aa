/*
 * Plays an identity service from memory, with no network behind it. Each asynchronous call first
 * goes through begin(), which logs it, waits at a gate if one is queued and throws a scripted
 * failure; only then does the call touch the user or the tokens. So a held or failed call leaves
 * that state as it was. Listeners sit in a shared map that their handles point to weakly, and they
 * hear of a change only through notify().
 */
#include "tests/support/FakeIdentityClient.h"

#include "platform/identity/IdentityError.h"

namespace quorell::test {

namespace {

class FakeListenerHandle final : public IdentityStateListenerHandle
{
public:
    FakeListenerHandle(std::weak_ptr<std::map<int, IdentityClient::StateListener>> listeners, int id)
        : m_listeners(std::move(listeners))
        , m_id(id)
    {
    }
    ~FakeListenerHandle() override
    {
        // The weak pointer lets a handle outlive the client: once the map is gone there is nothing
        // to erase.
        if (const auto listeners = m_listeners.lock())
            listeners->erase(m_id);
    }

private:
    std::weak_ptr<std::map<int, IdentityClient::StateListener>> m_listeners;
    int m_id;
};

} // namespace

std::unique_ptr<IdentityStateListenerHandle> FakeIdentityClient::addStateListener(StateListener listener)
{
    const int id = m_nextListener++;
    m_listeners->emplace(id, std::move(listener));
    return std::make_unique<FakeListenerHandle>(m_listeners, id);
}

QCoro::Task<void> FakeIdentityClient::begin(Call call, QString record)
{
    // Logged before any wait or failure, so a test can see in calls that a held call has arrived.
    calls.append(record);
    auto &holds = m_holds[call];
    if (!holds.isEmpty()) {
        // Each gate serves one call, oldest first: after two hold() calls for idToken, the first
        // two fetches wait at their own gates and a third passes straight through. The gate is
        // taken off the list before the wait, so a call arriving meanwhile cannot wait at the same
        // one.
        const SharedCompletion<void> gate = holds.takeFirst();
        co_await gate.wait();
    }
    // Looked up after the wait, so a failure set while the call is held still applies. A null
    // entry counts as no failure.
    if (const auto failure = m_failures.find(call); failure != m_failures.end() && failure->second)
        std::rethrow_exception(failure->second);
}

QCoro::Task<IdentityUser> FakeIdentityClient::signIn(QString email, QString password)
{
    Q_UNUSED(password);
    const QString record = QStringLiteral("signIn ") + email;
    co_await begin(Call::signIn, record);
    co_return signInAs(QStringLiteral("uid-") + email, email);
}

QCoro::Task<IdentityUser> FakeIdentityClient::createUser(QString email, QString password)
{
    Q_UNUSED(password);
    const QString record = QStringLiteral("createUser ") + email;
    co_await begin(Call::createUser, record);
    co_return signInAs(QStringLiteral("uid-") + email, email);
}

QCoro::Task<IdentityUser> FakeIdentityClient::signIn(IdentityCredential credential)
{
    const QString record = QStringLiteral("signInWithCredential ") + credential.providerId;
    co_await begin(Call::signInWithCredential, record);
    co_return signInAs(QStringLiteral("uid-") + credential.providerId, std::nullopt);
}

QCoro::Task<void> FakeIdentityClient::commitDisplayName(QString uid, QString displayName)
{
    const QString record = QStringLiteral("commitDisplayName %1 %2").arg(uid, displayName);
    co_await begin(Call::commitDisplayName, record);
    // The user may have changed while the call was held; a name for another uid is then dropped,
    // yet the call still succeeds.
    if (user && user->uid == uid)
        user->displayName = displayName;
}

QCoro::Task<void> FakeIdentityClient::sendPasswordReset(QString email)
{
    const QString record = QStringLiteral("sendPasswordReset ") + email;
    co_await begin(Call::sendPasswordReset, record);
}

QCoro::Task<void> FakeIdentityClient::signOut()
{
    const QString record = QStringLiteral("signOut");
    co_await begin(Call::signOut, record);
    user.reset();
}

QCoro::Task<QString> FakeIdentityClient::idToken(QString uid)
{
    const QString record = QStringLiteral("idToken ") + uid;
    co_await begin(Call::idToken, record);
    // Runs before the lookup below, so the callback can add, replace or remove the token this very
    // call gives, or sign the user out midway.
    if (onIdToken)
        onIdToken();
    if (!tokens.contains(uid))
        throw IdentityError(IdentityErrorCode::nullUser);
    const QString token = tokens.value(uid);
    co_return token;
}

QCoro::Task<QString> FakeIdentityClient::renewedIdToken(QString uid, QString refused)
{
    Q_UNUSED(refused);
    const QString record = QStringLiteral("renewedIdToken ") + uid;
    co_await begin(Call::renewedIdToken, record);
    if (!renewedTokens.contains(uid))
        throw IdentityError(IdentityErrorCode::invalidUserToken);
    const QString token = renewedTokens.value(uid);
    // Stored so that later idToken() calls give the renewed token too. The entry in renewedTokens
    // stays, so a second renewal gives the same one.
    tokens.insert(uid, token);
    co_return token;
}

IdentityUser FakeIdentityClient::signInAs(const QString &uid, const std::optional<QString> &email)
{
    IdentityUser signedIn;
    signedIn.uid = uid;
    signedIn.email = email;
    // Replaces the whole user, so a display name committed earlier is lost, even when the uid is
    // the same.
    user = signedIn;
    return signedIn;
}

SharedCompletion<void> FakeIdentityClient::hold(Call call)
{
    SharedCompletion<void> gate;
    m_holds[call].append(gate);
    return gate;
}

void FakeIdentityClient::setFailure(Call call, std::exception_ptr error)
{
    m_failures[call] = std::move(error);
}

void FakeIdentityClient::setFailure(Call call, IdentityErrorCode code)
{
    setFailure(call, std::make_exception_ptr(IdentityError(code)));
}

void FakeIdentityClient::notify(const std::optional<IdentityUser> &reported)
{
    // The loop walks this copy, so a listener removed by another one during the round is still
    // called in it, and one added meanwhile waits for the next.
    const auto listeners = *m_listeners; // a listener may remove itself
    for (const auto &[id, listener] : listeners)
        listener(reported);
}

void FakeIdentityClient::signInAndNotify(const IdentityUser &signedIn)
{
    user = signedIn;
    notify(user);
}

int FakeIdentityClient::listenerCount() const
{
    return int(m_listeners->size());
}

} // namespace quorell::test
