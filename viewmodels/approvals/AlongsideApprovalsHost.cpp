/*
 * Gathers what waits for an answer from four sources into one list for the approvals beside the
 * conversation. live() wraps the app's services in small functions, and the constructor ties the
 * sources' change signals to scheduleSync(), which leads to a later sync(). A sync compares the
 * threads sending now with those of the sync before, starts reloads if one stopped, then passes on
 * the open thread and lastly the list. It does not wait for the reloads: a store that changes
 * later asks for a new sync through its signal.
 */
#include "viewmodels/approvals/AlongsideApprovalsHost.h"

#include "base/time/Clock.h"
#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/KeyQuestion.h"
#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/activity/AlongsideApprovalCards.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/attention/KeyQuestionPlaceLabels.h"
#include "services/appstate/AppState.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/approvals/ThreadPlaceLabels.h"

namespace quorell {

// The functions capture the services by reference, so these must outlive every copy of the result.
// Each function asks its service when called, which is how each sync sees current state.
AlongsideApprovalsHost::Dependencies AlongsideApprovalsHost::live(ChatStreamingManager &streaming,
    const AlongsideApprovalAnswers &answers, const WorkspaceStore &workspace, const AppState &appState,
    MemoryProposalStore &memoryProposals, SlackDraftStore &slackDrafts, KeyQuestionStore &keyQuestions,
    RunLoopObservers &runLoop, Clock &clock)
{
    return Dependencies{
        .sendingThreadIds =
            [&streaming] {
                QSet<QString> ids;
                const ChatStreamingManager::Sessions &sessions = streaming.sessions();
                for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
                    // Sessions that are not sending are left out, so a thread whose turn ended
                    // drops out of the set, which is what sync() looks for.
                    if ((*it)->isSending)
                        ids.insert((*it)->threadId);
                }
                return ids;
            },
        .turnApprovals =
            [&answers](const std::function<SourceLabels(const QString &)> &labels) {
                return answers.turnApprovals(labels);
            },
        .threadLabels = [&workspace](const QString &threadId) { return threadPlaceLabels(threadId, workspace); },
        .keyQuestionLabels =
            [&workspace](const KeyQuestion &question) {
                const KeyQuestionPlace place = keyQuestionPlaceLabels(question, workspace);
                return SourceLabels{.place = place.threadTitle, .detail = place.wyrleName};
            },
        .openThreadId = [&appState] { return appState.visibleThreadId(); },
        .observe =
            [&streaming, &workspace, &appState](const QObject *context, std::function<void()> onChange) {
                // The signals' arguments are dropped. With context as the receiver, Qt cuts these
                // connections when it is destroyed, so onChange may hold a bare pointer to it.
                QObject::connect(&streaming, &ChatStreamingManager::changed, context, onChange);
                QObject::connect(&streaming, &ChatStreamingManager::sessionChanged, context, onChange);
                QObject::connect(&appState, &AppState::changed, context, [onChange](AppState::Field field) {
                    if (field == AppState::Field::visibleThreadId)
                        onChange();
                });
                QObject::connect(&workspace, &WorkspaceStore::changed, context,
                    [onChange](WorkspaceStore::Field field) {
                        using enum WorkspaceStore::Field;
                        // Changes of other workspace fields start no gather. A label that comes to
                        // depend on another field needs it added here, or it stays stale until
                        // something else triggers a sync.
                        if (FieldSet{wyrles, recentThreads, lastFetchedAt, isRefreshing}.contains(field))
                            onChange();
                    });
            },
        .memoryProposals = memoryProposals,
        .slackDrafts = slackDrafts,
        .keyQuestions = keyQuestions,
        .runLoop = runLoop,
        .clock = clock,
    };
}

// m_deps is declared first and so is ready when the approvals and the coalescer are built from it.
// The approvals are a child object: QObject's destructor deletes them after the members here are
// gone.
AlongsideApprovalsHost::AlongsideApprovalsHost(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_approvals(new AlongsideApprovals([&clock = m_deps.clock] { return clock.now(); },
          AlongsideApprovals::defaultScheduler(m_deps.clock), holdIntervalSeconds, this))
    , m_syncCoalescer(m_deps.runLoop)
{
    const auto schedule = [this] { scheduleSync(); };
    m_deps.observe(this, schedule);
    connect(&m_deps.memoryProposals, &MemoryProposalStore::changed, this, schedule);
    connect(&m_deps.slackDrafts, &SlackDraftStore::changed, this, schedule);
    connect(&m_deps.keyQuestions, &KeyQuestionStore::changed, this, schedule);
}

AlongsideApprovalsHost::~AlongsideApprovalsHost() = default;

void AlongsideApprovalsHost::scheduleSync()
{
    m_syncCoalescer.schedule([this] { sync(); });
}

void AlongsideApprovalsHost::sync()
{
    const QSet<QString> sending = m_deps.sendingThreadIds();
    // Only a thread that stopped sending may have proposed something new.
    const bool someStopped = std::any_of(m_sendingThreadIds.cbegin(), m_sendingThreadIds.cend(),
        [&](const QString &id) { return !sending.contains(id); });
    // Replaced only after the comparison. With {a, b} before and {b, c} now, a has stopped and
    // both stores reload; c is merely new. At the first sync the old set is empty, so nothing
    // reloads.
    m_sendingThreadIds = sending;
    if (someStopped) {
        m_refreshes.startNow([&store = m_deps.memoryProposals](CancellationToken) { return store.refresh(); });
        m_refreshes.startNow([&store = m_deps.slackDrafts](CancellationToken) { return store.refresh(); });
    }
    // First, so that what arrives now is placed for the thread on screen.
    m_approvals->setOpenThread(m_deps.openThreadId());
    // The full list goes over even when empty or unchanged, since an approval missing from it
    // counts as no longer pending.
    m_approvals->update(pending());
}

// The order of the blocks is the display order of the cards. Moving the open thread's cards ahead
// is left to AlongsideApprovals, so nothing is sorted here.
QList<AlongsideApproval> AlongsideApprovalsHost::pending() const
{
    QList<AlongsideApproval> pending = m_deps.turnApprovals(m_deps.threadLabels);
    for (const MemoryProposal &proposal : m_deps.memoryProposals.pendingProposals()) {
        if (!proposal.threadId)
            continue;
        const SourceLabels labels = m_deps.memoryProposals.sourceLabels(proposal);
        pending.append(alongsideApproval(proposal, labels.place, labels.detail));
    }
    for (const SlackDraft &draft : m_deps.slackDrafts.drafts()) {
        if (!draft.threadId)
            continue;
        const SourceLabels labels = m_deps.slackDrafts.sourceLabels(draft);
        pending.append(alongsideApproval(draft, labels.place, labels.detail));
    }
    // Unlike the two loops above, this one has no thread check: every unanswered question is
    // passed on.
    for (const KeyQuestion &question : m_deps.keyQuestions.unansweredQuestions()) {
        const SourceLabels labels = m_deps.keyQuestionLabels(question);
        pending.append(alongsideApproval(question, labels.place, labels.detail));
    }
    return pending;
}

} // namespace quorell
