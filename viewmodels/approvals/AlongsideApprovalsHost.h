#pragma once

#include "services/journeys/RunLoopTickCoalescer.h"
#include "services/workspace/SourceLabelLookup.h"
#include "base/async/TaskGroup.h"
#include "models/timeline/AlongsideApproval.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AlongsideApprovalAnswers;
class AlongsideApprovals;
class AppState;
class ChatStreamingManager;
class Clock;
class KeyQuestionStore;
class MemoryProposalStore;
class RunLoopObservers;
class SlackDraftStore;
class WorkspaceStore;
struct KeyQuestion;

// Gathers everything that waits for the person's answer beside a
// conversation — running turns' approvals, memory proposals, Slack reply
// drafts and key questions — into the window's one AlongsideApprovals, the
// only writer of its pending list. Re-gathers at most once per main loop
// pass after any source changes; when a thread stops sending, the memory
// proposals and Slack drafts are reloaded (what a finished turn proposed).
// It also tells the approvals which thread is on screen. One per home
// window. Main thread only.
class AlongsideApprovalsHost final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The threads whose streaming session is sending now.
        std::function<QSet<QString>()> sendingThreadIds;
        // The cards of the turns waiting for an approval, labelled by the function.
        std::function<QList<AlongsideApproval>(const std::function<SourceLabels(const QString &)> &)> turnApprovals;
        // A turn approval's thread title and wyrle name.
        std::function<SourceLabels(const QString &threadId)> threadLabels;
        std::function<SourceLabels(const KeyQuestion &)> keyQuestionLabels;
        // The conversation on screen, whose own approvals come first.
        std::function<std::optional<QString>()> openThreadId;
        // Calls onChange, while context lives, on every change of the
        // streaming sessions, of the workspace store and of the thread on
        // screen.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
        MemoryProposalStore &memoryProposals;
        SlackDraftStore &slackDrafts;
        KeyQuestionStore &keyQuestions;
        RunLoopObservers &runLoop;
        Clock &clock;
    };

    // The first five and observe, from the app's streaming manager, answers,
    // workspace store and app state.
    static Dependencies live(ChatStreamingManager &streaming, const AlongsideApprovalAnswers &answers,
        const WorkspaceStore &workspace, const AppState &appState, MemoryProposalStore &memoryProposals,
        SlackDraftStore &slackDrafts, KeyQuestionStore &keyQuestions, RunLoopObservers &runLoop, Clock &clock);

    // Makes the window's approvals (held 3 s while the person types) and
    // starts following the sources; the first sync is the caller's.
    explicit AlongsideApprovalsHost(Dependencies dependencies, QObject *parent = nullptr);
    ~AlongsideApprovalsHost() override;

    AlongsideApprovals &approvals() const { return *m_approvals; }

    // Gathers the pending list now and hands it over.
    void sync();
    // Gathers once at the end of this loop pass, however often asked.
    void scheduleSync();

    static constexpr double holdIntervalSeconds = 3;

private:
    QList<AlongsideApproval> pending() const;

    Dependencies m_deps;
    AlongsideApprovals *m_approvals;
    QSet<QString> m_sendingThreadIds;
    RunLoopTickCoalescer m_syncCoalescer;
    TaskGroup m_refreshes;
};

} // namespace quorell
