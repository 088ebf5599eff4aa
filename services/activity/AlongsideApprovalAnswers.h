#pragma once

#include "models/timeline/AlongsideApproval.h"
#include "models/activity/ApprovalAnswerOutcome.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class ChatStreamingManager;
class Clock;
class KeyQuestionStore;
class MemoryProposalStore;
class SlackDraftStore;
enum class AnalyticsEntryPoint;
struct SourceLabels;

// Why a turn card's last answer was refused, when the thread still says:
// its session's recovery note for that turn and version, else the
// manager's record. None for other cards.
std::optional<QString> alongsideRefusalText(const ChatStreamingManager &streaming, const AlongsideApproval &approval);

// The bridge between the approval cards shown beside a conversation (or on
// the activity page) and what answers them: the cards of the approvals that
// running turns ask for, the answer of any card through its own path (the
// turn's approval, the memory proposal, Slack draft or key question store),
// a turn card's named answers, and the refusal shown under a turn card. An
// accepted turn answer is recorded in the streaming manager's approval
// records at once. The account's session makes one. Main thread only.
class AlongsideApprovalAnswers final : public QObject
{
    Q_OBJECT

public:
    // The two label lines of a thread's cards: its title and its wyrle's name.
    using ThreadLabels = std::function<SourceLabels(const QString &threadId)>;

    struct Dependencies
    {
        ChatStreamingManager &streaming;
        MemoryProposalStore &memoryProposals;
        SlackDraftStore &slackDrafts;
        KeyQuestionStore &keyQuestions;
        AnalyticsService &analytics;
        Clock &clock;
        // Tells a screen reader how a turn's approval was answered.
        AccessibilityAnnouncer &announcer;
    };

    explicit AlongsideApprovalAnswers(Dependencies dependencies, QObject *parent = nullptr);

    // The cards of every sending turn that waits for an approval not yet
    // answered, sorted by id.
    QList<AlongsideApproval> turnApprovals(const ThreadLabels &labels) const;
    // Approves or denies the card through its source.
    QCoro::Task<ApprovalAnswerOutcome> answerAlongside(AlongsideApproval approval, bool approve,
        AnalyticsEntryPoint entryPoint);
    // Answers a turn card with one of its named actions; refused for any
    // other card.
    QCoro::Task<ApprovalAnswerOutcome> answerAlongsideAction(AlongsideApproval approval, ApprovalCardAction action);
    // Why a turn card's last answer was refused, when the thread still says.
    std::optional<QString> refusalText(const AlongsideApproval &approval) const;

private:
    QCoro::Task<ApprovalAnswerOutcome> answerTurn(AlongsideApproval approval, AlongsideApprovalTurnSource source,
        bool approve, AnalyticsEntryPoint entryPoint);
    // Submits the action; on acceptance records the answer. None when the
    // submission could not start.
    QCoro::Task<std::optional<ApprovalAnswerOutcome>> submitTurnAnswer(QString subject, QString threadId,
        ApprovalCardAction action, bool approved);

    Dependencies m_deps;
};

} // namespace quorell
