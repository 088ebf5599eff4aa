#pragma once

#include "models/memory/MemoryProposal.h"
#include "models/workspace/Thread.h"
#include "base/notify/FieldNotifier.h"
#include "services/account/PendingAnswerList.h"
#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AccountSession;
class AnalyticsService;
class APIClient;
class ThreadService;
struct FeatureAttempt;
struct Wyrle;

// The memory proposals waiting for the session's user's answer, the answers
// in flight and those that failed, and the threads proposals come from that
// the workspace store does not list. A load generation keeps only the newest
// load (an applied answer moves it too). The account's session makes one, so
// a reply that lands after the session ended changes nothing. Main thread
// only.
class MemoryProposalStore final : public QObject
{
    Q_OBJECT

public:
    using Loader = PendingAnswerList<MemoryProposal>::Loader;
    // Returns the proposal after the review.
    using Reviewer = std::function<QCoro::Task<MemoryProposal>(QString proposalId, bool approve, QString accountId)>;
    using ThreadLoader = std::function<QCoro::Task<Thread>(QString threadId, QString accountId)>;

    struct Dependencies
    {
        const AccountSession &session;
        Loader loader;
        Reviewer reviewer;
        ThreadLoader threadLoader;
        ListedThreadLookup listedThread;
        std::function<QList<Wyrle>()> wyrles;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    // The memory endpoints over client, signed for the given account.
    static Loader apiLoader(APIClient &client);
    static Reviewer apiReviewer(APIClient &client);
    static ThreadLoader threadServiceLoader(ThreadService &threads);

    // list: the proposals, the answers in flight or failed and loadFailed;
    // fetchedThreads: the threads fetched for the proposals' labels.
    enum class Field { list, fetchedThreads };

    explicit MemoryProposalStore(Dependencies dependencies, QObject *parent = nullptr);

    // As last loaded, in the server's order; an answered entry is replaced
    // by the server's copy.
    const QList<MemoryProposal> &proposals() const { return m_list.items(); }
    const QSet<QString> &answeringIds() const { return m_list.answeringIds(); }
    const QSet<QString> &failedIds() const { return m_list.failedIds(); }
    bool loadFailed() const { return m_list.loadFailed(); }
    const QHash<QString, Thread> &fetchedThreads() const { return m_fetchedThreads; }
    qint64 generation() const { return m_list.generation(); }
    // The proposals whose status is "pending", in list order.
    QList<MemoryProposal> pendingProposals() const;
    // Place: the thread's title, else the access key, "About me" or
    // "Memory"; detail: the wyrle's name, "Ombry" for the user's own memory
    // without a default wyrle, or "a wyrle".
    SourceLabels sourceLabels(const MemoryProposal &proposal) const;

    // Reloads the proposals; true only when the list was applied and is
    // still the newest. A failure keeps the last list.
    QCoro::Task<bool> refresh();
    // Approves or rejects one pending proposal; true when the server took
    // the answer and it was applied. A failure marks the id failed, reloads
    // and announces whether the proposal still waits. The caller settles
    // the attempt, except when nothing could be sent.
    QCoro::Task<bool> review(QString proposalId, bool approve, std::optional<FeatureAttempt> attempt);

Q_SIGNALS:
    void changed(quorell::MemoryProposalStore::Field field);

private:
    QCoro::Task<void> fetchMissingThreads();

    Dependencies m_deps;
    PendingAnswerList<MemoryProposal> m_list;
    QHash<QString, Thread> m_fetchedThreads;
    FieldNotifier<MemoryProposalStore, Field> m_notifier{*this, &MemoryProposalStore::changed};
};

} // namespace quorell
