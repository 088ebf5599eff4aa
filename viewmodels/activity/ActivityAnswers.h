#pragma once

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/activity/ApprovalAnswerOutcome.h"
#include "models/timeline/AlongsideApproval.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class KeyQuestionStore;
class WorkspaceTabType;
enum class AnalyticsEntryPoint;
struct ActivityPageState;
struct ActivityWyrleInvite;
struct KeyQuestion;
struct WyrleInvite;

// What the activity page's waiting rows do when the person answers: turn
// approvals, memory proposals and Slack drafts through the page's model, key
// questions through their store, invitations accepted and the joined wyrle
// opened, the budget page opened. Each action changes the page state at once
// and leaves the rest to a task that is neither kept nor cancelled; the task
// applies its result to the page state if that still lives, whether or not
// the page is shown. One per page, its child. Main thread only.
class ActivityAnswers final : public QObject
{
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<ApprovalAnswerOutcome>()>;
    using StateChange = std::function<void(ActivityPageState &)>;

    struct Dependencies
    {
        // Applies a change to the page state; does nothing once the page is
        // gone.
        std::function<void(const StateChange &)> updateState;
        // The page model's answers (entry point inline).
        std::function<QCoro::Task<ApprovalAnswerOutcome>(AlongsideApproval, bool approve)> answer;
        std::function<QCoro::Task<ApprovalAnswerOutcome>(AlongsideApproval, ApprovalCardAction)> answerAction;
        // The page model's load.
        std::function<QCoro::Task<void>()> reload;
        // Joins the wyrle of the invitation's token; fails with the API's error.
        std::function<QCoro::Task<WyrleInvite>(QString token)> acceptInvite;
        // Selects the joined wyrle, asks the shell to open it, then calls
        // onOpened with its id; fails when the refreshed list lacks it.
        std::function<QCoro::Task<void>(WyrleInvite, std::function<void(const QString &wyrleId)> onOpened)>
            openJoinedWyrle;
        // The page's onOpenTab.
        std::function<void(const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>)> openTab;
        KeyQuestionStore &keyQuestions;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    explicit ActivityAnswers(Dependencies dependencies, QObject *parent = nullptr);
    ~ActivityAnswers() override;

    // "Couldn't confirm your answer. Try again."
    static QString failureText();
    // What an accepted card action records: its resolved label as a choice
    // (denied when its choice is "deny"), else denied or approved.
    static AlongsideApprovalsOutcome outcome(const ApprovalCardAction &action);

    void approveApproval(const AlongsideApproval &approval);
    void denyApproval(const AlongsideApproval &approval);
    void answerApproval(const AlongsideApproval &approval, const ApprovalCardAction &action);
    // The step the three above share: clears the approval's refusal at once,
    // then records what the operation ends with.
    void submitAnswer(const AlongsideApproval &approval, AlongsideApprovalsOutcome outcome, Operation operation);

    // Sends the choice through the key question store, whose fields the row
    // follows; the page state is not touched.
    void answerKeyQuestion(const KeyQuestion &question, const QString &choice);
    // Opens the answer sheet for the key question.
    void writeKeyQuestionAnswer(const AlongsideApproval &approval);

    // Accepts the invitation, keyed by its id: its own spinner and error,
    // whatever other invitations do. Does nothing while it is accepted.
    void acceptInvite(const ActivityWyrleInvite &invite);
    void openBudget();

private:
    static QCoro::Task<void> settleAnswer(QPointer<ActivityAnswers> self, AlongsideApproval approval,
        AlongsideApprovalsOutcome outcome, Operation operation);
    static QCoro::Task<void> runAcceptance(QPointer<ActivityAnswers> self, std::shared_ptr<const Dependencies> deps,
        ActivityWyrleInvite invite, QString attemptId);
    void endAcceptance(const QString &inviteId, std::optional<QString> error);

    std::shared_ptr<const Dependencies> m_deps;
};

} // namespace quorell
