/*
 * Works out what the host of a proposal thread shows, from a store lookup and the store's live
 * cards. The first showing, a new user id and a retry all lead to followIdentity, which replaces
 * the lookup only when the identity string differs from the last one started. resolveProposal
 * writes the outcome into the fields, and shownContent derives the state from those fields and the
 * store at each call, so the shown state itself is never stored.
 */
#include "viewmodels/proposals/SharedProposalThreadHostModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/BackendUser.h"
#include "services/proposals/SharedProposalStore.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

SharedProposalThreadHostModel::SharedProposalThreadHostModel(Dependencies dependencies, Thread thread, Wyrle wyrle,
    QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_thread(std::move(thread))
    , m_wyrle(std::move(wyrle))
{
    // The cards have no copy here: shownContent reads them from the store, so listeners must be
    // told to ask again.
    connect(&m_deps.store, &SharedProposalStore::changed, this, [this](SharedProposalStore::Field field) {
        if (field == SharedProposalStore::Field::cards)
            m_notifier.notify(Field::cards);
    });
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        if (field == BackendUser::Field::id)
            followIdentity();
    });
}

SharedProposalThreadHostModel::~SharedProposalThreadHostModel()
{
    m_lookup.cancel();
}

QString SharedProposalThreadHostModel::lookupKey() const
{
    // User u1, wyrle w1 and thread t1 give "u1/w1/t1"; without a user it is "/w1/t1", so signing
    // out changes the key too.
    return m_deps.backendUser.id().value_or(QString()) + u'/' + m_wyrle.id + u'/' + m_thread.id;
}

QString SharedProposalThreadHostModel::taskIdentity() const
{
    // The count makes a retry differ ("u1/w1/t1/0", then "u1/w1/t1/1") while the lookup key, which
    // results are matched by, stays the same.
    return lookupKey() + u'/' + QString::number(m_retry);
}

SharedProposalThreadHostModel::Shown SharedProposalThreadHostModel::shownContent() const
{
    using Kind = Shown::Kind;
    if (m_wyrle.wyrleType != WyrleType::shared)
        return {.kind = Kind::conversation};
    // Holds before the first lookup and also right after a change of user, when the resolved key
    // still names the former one.
    if (m_resolvedKey != lookupKey())
        return {.kind = Kind::progress};
    // Tested before m_proposalId, since a failed lookup leaves the id of an earlier success in
    // place.
    if (m_lookupFailed)
        return {.kind = Kind::failure, .message = QStringLiteral("Couldn't open this thread.")};
    if (m_proposalId && !m_deps.store.cards().contains(*m_proposalId))
        return {.kind = Kind::failure, .message = QStringLiteral("This proposal isn't available to you anymore.")};
    // The card the store holds for the thread now, which may be another
    // than the one found.
    if (const std::optional<SharedProposal> card = m_deps.store.card(m_thread.id))
        return {.kind = Kind::card, .proposalId = card->id};
    return {.kind = Kind::conversation};
}

void SharedProposalThreadHostModel::shown()
{
    m_shown = true;
    followIdentity();
}

void SharedProposalThreadHostModel::retryLookup()
{
    m_notifier.assign(m_retry, m_retry + 1, Field::retry);
    followIdentity();
}

void SharedProposalThreadHostModel::followIdentity()
{
    if (!m_shown || m_wyrle.wyrleType != WyrleType::shared)
        return;
    const QString identity = taskIdentity();
    if (identity == m_lookupIdentity)
        return;
    // Kept after the lookup ends, even in failure, so showing the host again starts nothing; it
    // takes a retry or another user id.
    m_lookupIdentity = identity;
    m_lookup.cancel();
    m_lookup = startTaskNow(
        [this, key = lookupKey()](CancellationToken token) { return resolveProposal(key, std::move(token)); });
}

QCoro::Task<void> SharedProposalThreadHostModel::resolveProposal(QString startedKey, CancellationToken token)
{
    const QPointer<SharedProposalThreadHostModel> self(this);
    // The progress state shows again, on a retry too.
    m_notifier.assign(m_resolvedKey, std::nullopt, Field::resolvedKey);
    QCoro::Task<std::optional<SharedProposal>> lookup = m_deps.store.loadCard(m_thread.id, m_wyrle.id, token);
    const Settled<std::optional<SharedProposal>> found = co_await guarded(self, settled(std::move(lookup)));
    // Both tests are needed: after a retry the key is unchanged and only the token tells the old
    // lookup apart, while the key catches a user change by itself.
    if (token.isCancelled() || lookupKey() != startedKey)
        co_return;
    if (found.failure) {
        // The proposal found before stays: the failure shows over the Gone state.
        m_notifier.assign(m_lookupFailed, true, Field::lookupFailed);
        // A failure resolves the key as well; otherwise shownContent would stay at the progress
        // state.
        m_notifier.assign(m_resolvedKey, startedKey, Field::resolvedKey);
        m_deps.announcer.announce(QStringLiteral("Couldn't open this thread. Try again."));
        co_return;
    }
    const std::optional<SharedProposal> &proposal = *found.value;
    m_notifier.assign(m_proposalId, proposal ? std::optional<QString>(proposal->id) : std::nullopt, Field::proposalId);
    m_notifier.assign(m_lookupFailed, false, Field::lookupFailed);
    // Assigned last: until the key matches, shownContent answers progress, so a listener told of
    // the two fields above never sees half a result.
    m_notifier.assign(m_resolvedKey, startedKey, Field::resolvedKey);
}

} // namespace quorell
