#pragma once

#include "api/proposals/SharedProposalsAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/SharedProposal.h"
#include "services/proposals/SharedProposalAction.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace quorell {

class AccountSession;
class AnalyticsService;
class SharedProposalsTransport;
struct FeatureAttempt;

namespace proposalcreate {
// Created; the card now sits in the store.
struct Sent
{
    SharedProposal proposal{};
    friend bool operator==(const Sent &, const Sent &) = default;
};
struct Failed
{
    QString message{};
    friend bool operator==(const Failed &, const Failed &) = default;
};
// Nothing to show: the caller stopped waiting, or the created card lost
// against a newer one the store holds.
struct Discarded
{
    friend bool operator==(const Discarded &, const Discarded &) = default;
};
} // namespace proposalcreate

// The shared proposal cards screens have loaded, by id, and the proposals
// waiting for the session's user. Every load, creation and action notes a
// generation and applies its reply only while no newer one moved on; a held
// card is replaced only by a card at least as new (generation, version,
// update time). A change is shown only once the backend confirmed it. The
// account's session makes one, so a reply that lands after the session ended
// changes nothing. Main thread only.
class SharedProposalStore final : public QObject
{
    Q_OBJECT

public:
    using CreateOutcome = std::variant<proposalcreate::Sent, proposalcreate::Failed, proposalcreate::Discarded>;

    struct Dependencies
    {
        const AccountSession &session;
        SharedProposalsTransport &transport;
        AnalyticsService &analytics;
    };

    enum class Field { cards, pending, pendingLoadFailed };

    explicit SharedProposalStore(Dependencies dependencies, QObject *parent = nullptr);
    ~SharedProposalStore() override;

    // By proposal id.
    const QMap<QString, SharedProposal> &cards() const { return m_cards; }
    // In reply order.
    const QList<PendingSharedProposal> &pending() const { return m_pending; }
    // The last current load of the pending list failed.
    bool pendingLoadFailed() const { return m_pendingLoadFailed; }

    // Reloads the pending list; true when the reply was applied. Of two
    // overlapping loads the one started last decides.
    QCoro::Task<bool> refreshPending(CancellationToken token = {});
    // A held card of threadId.
    std::optional<SharedProposal> card(const QString &threadId) const;
    // That card's title when it has content with a title that is not empty.
    std::optional<QString> proposalTitle(const QString &threadId) const;
    // Which proposal belongs to a thread; none when it has none (a held card
    // of that thread is then dropped). Throws Cancelled when the caller
    // stopped waiting, the session ended or a newer load moved on, and the
    // client's error on a failure (dropping the thread's card on 403 or 404).
    QCoro::Task<std::optional<SharedProposal>> loadCard(QString threadId, QString wyrleId,
        CancellationToken token = {});
    // Loads every proposal of a wyrle; true when the reply was applied. Held
    // cards missing from the reply stay.
    QCoro::Task<bool> refreshWyrleCards(QString wyrleId, CancellationToken token = {});
    // Reloads one card and returns the card to show; throws only Cancelled,
    // once the session ended. A 403 or
    // 404 drops it; any other failure returns the held card.
    QCoro::Task<std::optional<SharedProposal>> refreshCard(QString proposalId, CancellationToken token = {});
    // Creates a proposal; idempotencyKey stays the same for repeats of one
    // attempt.
    QCoro::Task<CreateOutcome> create(QString wyrleId, SharedProposalsAPI::CreateRequest request,
        QString idempotencyKey, CancellationToken token = {});
    // Runs an action on card as the caller shows it; finishes attempt once
    // a reply (or a refused approval) settles it. Throws only Cancelled, once
    // the session ended.
    QCoro::Task<SharedProposalOutcome> perform(SharedProposalAction action, SharedProposal card,
        std::optional<FeatureAttempt> attempt, CancellationToken token = {});

    // The sentence shown for a failed creation or action: a 400 or 403
    // reply's own message when it has one, else a generic one.
    static QString failureMessage(const std::exception_ptr &error);

Q_SIGNALS:
    void changed(quorell::SharedProposalStore::Field field);

private:
    // Offers card to cards under generation; false when it lost.
    bool storeIfNewer(const SharedProposal &card, qint64 generation);
    // A fresh generation, recorded for proposalId.
    qint64 nextGeneration(const QString &proposalId);
    void removeCard(const QString &proposalId);
    // The card that card(threadId) gives, in place; null when none.
    const SharedProposal *heldCard(const QString &threadId) const;
    // Keep each thread pointed at its first card in id order as a card
    // comes to its thread or leaves it (moved away or removed).
    void indexJoinedCard(const SharedProposal &card);
    void indexLeftCard(const std::optional<QString> &threadId, const QString &cardId);
    void removeThreadCard(const QString &threadId, qint64 generation);
    // After a stored action: reloads the pending list later.
    void refreshPendingLater();
    using ActionReply = std::variant<SharedProposal, SharedProposalAgentStart>;
    QCoro::Task<ActionReply> sendAction(const SharedProposalAction &action, const SharedProposal &card,
        QString account);
    // Steps 5 and 6 of an action once its reply or error is in.
    QCoro::Task<SharedProposalOutcome> settleAction(const SharedProposalAction &action, const SharedProposal &card,
        qint64 generation, ActionReply reply, CancellationToken token);
    QCoro::Task<SharedProposalOutcome> settleActionFailure(const SharedProposalAction &action,
        const SharedProposal &card, std::exception_ptr error, CancellationToken token);

    Dependencies m_deps;
    QMap<QString, SharedProposal> m_cards;
    // Every list row asks for its thread's card: a search of the cards for
    // each of thousands of rows cost more than the rows.
    QHash<QString, QString> m_cardIdByThreadId;
    QList<PendingSharedProposal> m_pending;
    bool m_pendingLoadFailed = false;
    QHash<QString, qint64> m_generations;
    QHash<QString, qint64> m_threadGenerations;
    qint64 m_generation = 0;
    qint64 m_pendingGeneration = 0;
    FieldNotifier<SharedProposalStore, Field> m_notifier{*this, &SharedProposalStore::changed};
    TaskGroup m_tasks;
};

} // namespace quorell
