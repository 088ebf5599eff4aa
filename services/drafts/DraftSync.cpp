/*
 * Sets up draft syncing for one account and holds its per-key tables: sync state, notes, conflicts
 * and composer bindings. liveDependencies wraps the draft endpoints in three callables, which the
 * constructor takes over along with the account id and device. The note and conflict setters
 * notify only when the stored value really changes, and after storing it, so a listener reads the
 * new value. Sync state and bindings change without a signal.
 */
#include "services/drafts/DraftSync.h"

#include "base/time/Clock.h"
#include "services/account/AccountSession.h"

#include <algorithm>

namespace quorell {

// The callables capture client, defaults and clock by reference, so these must outlive every
// DraftSync built from the result.
DraftSync::Dependencies DraftSync::liveDependencies(APIClient &client, const AccountSession &session,
    UserDefaults &defaults, Clock &clock)
{
    return {
        .load =
            [&client](DraftTarget target, QString accountId, CancellationToken token) {
                return DraftsAPI::load(std::move(target), std::move(accountId), client, std::move(token));
            },
        .save =
            [&client, &defaults, &clock](DraftTarget target, QString text, QDateTime typedAt, QString accountId,
                CancellationToken token) {
                return DraftsAPI::save(std::move(target), std::move(text), std::move(typedAt), std::move(accountId),
                    defaults, clock, client, std::move(token));
            },
        .remove =
            [&client, &clock](DraftTarget target, QDateTime typedAt, QString accountId, CancellationToken token) {
                return DraftsAPI::remove(std::move(target), std::move(typedAt), std::move(accountId), clock, client,
                    std::move(token));
            },
        .session = session,
        .clock = clock,
        .defaults = defaults,
    };
}

std::chrono::milliseconds DraftSync::retryDelayFor(int failures)
{
    // The clamp keeps the shift in range however long the failures go on. One failure gives 2^2 =
    // 4 seconds, three give 16, and from four on 32 is cut to 30.
    const int exponent = std::clamp(failures + 1, 0, 5);
    return std::chrono::seconds(std::min(1 << exponent, 30));
}

// The session is read only here, for its user id; a later change of user does not reach
// m_accountId.
DraftSync::DraftSync(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_load(std::move(dependencies.load))
    , m_save(std::move(dependencies.save))
    , m_remove(std::move(dependencies.remove))
    , m_accountId(dependencies.session.userId())
    , m_clock(dependencies.clock)
    , m_flushDelay(dependencies.flushDelay)
    , m_retryDelay(dependencies.retryDelay ? std::move(dependencies.retryDelay) : retryDelayFor)
    , m_device{DraftsAPI::installationId(dependencies.defaults), DevicePlatform::mac}
{
}

DraftSync::~DraftSync()
{
    // Cancels while the members still exist, before their own destructors run.
    m_lifetime.cancel();
}

std::optional<DraftSync::KeyState> DraftSync::state(const QString &key) const
{
    const auto it = m_states.constFind(key);
    return it == m_states.cend() ? std::nullopt : std::optional<KeyState>(*it);
}

DraftSync::KeyState DraftSync::stateOf(const QString &key) const
{
    // Returns a copy, default-made for an unknown key; changes to it count only once passed to
    // store.
    return m_states.value(key);
}

void DraftSync::store(const QString &key, const KeyState &state)
{
    // Replaces the whole state, so storing a copy read before some other change undoes that
    // change.
    m_states.insert(key, state);
}

void DraftSync::setNote(const QString &key, const DraftNote &note)
{
    // An equal note returns early, which keeps the signal to once per real change.
    const auto it = m_notes.constFind(key);
    if (it != m_notes.cend() && *it == note)
        return;
    m_notes.insert(key, note);
    m_notifier.notify(Observed::notes);
}

void DraftSync::removeNote(const QString &key)
{
    // remove reports whether the key was there, so clearing an absent note stays silent.
    if (m_notes.remove(key))
        m_notifier.notify(Observed::notes);
}

void DraftSync::setConflict(const QString &key, const RemoteDraft &draft)
{
    const auto it = m_conflicts.constFind(key);
    if (it != m_conflicts.cend() && *it == draft)
        return;
    m_conflicts.insert(key, draft);
    m_notifier.notify(Observed::conflicts);
}

void DraftSync::removeConflict(const QString &key)
{
    if (m_conflicts.remove(key))
        m_notifier.notify(Observed::conflicts);
}

void DraftSync::setServerDraftThreadIds(QSet<QString> ids)
{
    m_notifier.assign(m_serverDraftThreadIds, std::move(ids), Observed::serverDraftThreadIds);
}

void DraftSync::bind(const QString &key, const QUuid &token, Field field)
{
    m_fields.insert(key, Binding{token, std::move(field)});
}

void DraftSync::unbind(const QString &key, const QUuid &token)
{
    // A composer that unbinds late, after another has bound the same key, carries an old token and
    // must not remove the newer binding.
    const auto it = m_fields.constFind(key);
    if (it != m_fields.cend() && it->token == token)
        m_fields.erase(it);
}

} // namespace quorell
