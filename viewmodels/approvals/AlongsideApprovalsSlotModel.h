#pragma once

#include "models/activity/AlongsideApprovalsOutcome.h"
#include "models/activity/ApprovalAnswerOutcome.h"
#include "models/timeline/AlongsideApproval.h"
#include "viewmodels/approvals/KeyQuestionAnswerSubmission.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AlongsideApprovalAnswers;
class AlongsideApprovals;
class KeyQuestionStore;
class MemoryProposalStore;
class SlackDraftStore;

// What the approvals slot does for an approval, by where it came from: the
// failure text under its card, whether its answer controls are done, and its
// answers, each guarded by the window's single answer in flight and reported
// back to that window's approvals. Answers outlive the slot that started
// them; they finish against the approvals they were given, if it still
// lives. The account's session makes one. Main thread only.
class AlongsideApprovalsSlotModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Both answer beside the conversation (entry point inline).
        std::function<QCoro::Task<ApprovalAnswerOutcome>(AlongsideApproval, bool approve)> answerAlongside;
        std::function<QCoro::Task<ApprovalAnswerOutcome>(AlongsideApproval, ApprovalCardAction)> answerAlongsideAction;
        std::function<std::optional<QString>(const AlongsideApproval &)> refusalText;
        MemoryProposalStore &memoryProposals;
        SlackDraftStore &slackDrafts;
        KeyQuestionStore &keyQuestions;
    };

    static Dependencies live(AlongsideApprovalAnswers &answers, MemoryProposalStore &memoryProposals,
        SlackDraftStore &slackDrafts, KeyQuestionStore &keyQuestions);

    explicit AlongsideApprovalsSlotModel(Dependencies dependencies, QObject *parent = nullptr);

    std::optional<QString> errorText(const AlongsideApproval &approval) const;
    // True for a Slack draft whose result is recorded.
    bool isAnswered(const AlongsideApproval &approval) const;
    // True for a key question still among the unanswered ones.
    bool isStillWaiting(const AlongsideApproval &approval) const;

    // Each does nothing while another answer of approvals is in flight.
    void answer(AlongsideApprovals &approvals, const AlongsideApproval &approval, bool approve);
    void answer(AlongsideApprovals &approvals, const AlongsideApproval &approval, const ApprovalCardAction &action);
    // False for anything but a key question, while another answer is in
    // flight, and when the store did not accept it.
    QCoro::Task<bool> sendKeyQuestionAnswer(QPointer<AlongsideApprovals> approvals, AlongsideApproval approval,
        std::optional<QString> choice, std::optional<QString> text);
    // The written answer's send for the sheet: false once the model has gone.
    KeyQuestionAnswerSubmission::Send keyQuestionSend(QPointer<AlongsideApprovals> approvals,
        AlongsideApproval approval);

    // Emitted when what errorText, isAnswered or isStillWaiting read changed.
    Q_SIGNAL void changed();

    static QString failureText();

private:
    static QCoro::Task<void> settle(QPointer<AlongsideApprovals> approvals, QString id,
        AlongsideApprovalsOutcome outcome, QCoro::Task<ApprovalAnswerOutcome> answering);

    Dependencies m_deps;
};

} // namespace quorell
