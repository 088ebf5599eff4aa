#pragma once

#include "api/proposals/SharedProposalsAPI.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/SharedProposal.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/proposals/SharedProposalStore.h"
#include "viewmodels/proposals/ProposalComposerAttempt.h"
#include "viewmodels/proposals/ProposalComposerMembers.h"
#include "viewmodels/proposals/ProposalResponsibilityDraft.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;

// Where the composer's flow stands; phases compare by value.
namespace proposalcomposer {
struct Editing
{
    friend bool operator==(const Editing &, const Editing &) = default;
};
struct Sending
{
    friend bool operator==(const Sending &, const Sending &) = default;
};
// The backend created it: the confirmation shows.
struct Sent
{
    SharedProposal proposal{};
    friend bool operator==(const Sent &, const Sent &) = default;
};
// The last send failed; the form shows why.
struct Failed
{
    QString message{};
    friend bool operator==(const Failed &, const Failed &) = default;
};
using Phase = std::variant<Editing, Sending, Sent, Failed>;

// The line under the people section's heading.
enum class PeopleStatus { loading, failed, nobodyElse, none };
} // namespace proposalcomposer

// The screen logic of sharing a thread as a proposal: the wyrle it goes to,
// the approvers among that wyrle's people, the texts, the responsibilities,
// and one send at a time. Only what is written here is sent, and of the
// thread only its id. A send or an open, once started, runs to its end even
// when the sheet goes; its result then shows nowhere. Main thread only.
class ProposalComposerModel final : public QObject
{
    Q_OBJECT

public:
    using Phase = proposalcomposer::Phase;
    using PeopleStatus = proposalcomposer::PeopleStatus;

    enum class Field { wyrleId, selected, title, summary, details, rows, phase, opening, openFailed, people };

    struct Inputs
    {
        Thread sourceThread{};
        // Only shared ones, in the order offered.
        QList<Wyrle> sharedWyrles{};
        // Opened by the share action; committed by the first send.
        FeatureAttempt openingAttempt{};
    };

    struct Dependencies
    {
        ProposalComposerMembers::Dependencies members;
        // The signed-in user's id, "" when there is none.
        std::function<QString()> currentUserId;
        // Sends; must outlive the sheet.
        std::function<QCoro::Task<SharedProposalStore::CreateOutcome>(QString wyrleId,
            SharedProposalsAPI::CreateRequest request, QString idempotencyKey)>
            create;
        // Opens a sent proposal; true when it navigated. Must outlive the sheet.
        std::function<QCoro::Task<bool>(SharedProposal proposal)> open;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    ProposalComposerModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    ~ProposalComposerModel() override;

    const Inputs &inputs() const { return m_inputs; }
    const QString &wyrleId() const { return m_wyrleId; }
    const QSet<QString> &selected() const { return m_selected; }
    const QString &title() const { return m_title; }
    const QString &summary() const { return m_summary; }
    const QString &details() const { return m_details; }
    const QList<ProposalResponsibilityDraft> &rows() const { return m_rows; }
    const Phase &phase() const { return m_phase; }
    bool isSending() const { return std::holds_alternative<proposalcomposer::Sending>(m_phase); }
    // The proposal the confirmation shows, once sent.
    const SharedProposal *sentProposal() const;
    // The failure under the form.
    std::optional<QString> failureMessage() const;
    bool isOpening() const { return m_opening; }
    bool openFailed() const { return m_openFailed; }

    // The members of the target wyrle without the signed-in user, loaded order.
    QList<WyrleMember> candidates() const;
    PeopleStatus peopleStatus() const;
    // "You" first, then each picked approver.
    QList<ProposalPerson> people() const;
    // None without a title or an approver.
    std::optional<SharedProposalsAPI::CreateRequest> request() const;
    bool canSend() const;
    // "Send asks Ana, Ben and you to approve.", while a request can go and
    // nothing is being sent.
    std::optional<QString> askLine() const;

    // The form is on screen: the people load for the current key.
    void shown();
    // The form went: its people load ends.
    void hidden();
    // The signed-in user may have changed: a new user means a new load.
    void accountChanged();
    void setWyrleId(const QString &wyrleId);
    // Turning one off also takes that person's responsibilities away.
    void setApprover(const QString &userId, bool approves);
    void setTitle(const QString &title);
    void setSummary(const QString &summary);
    void setDetails(const QString &details);
    void setRows(const QList<ProposalResponsibilityDraft> &rows);
    // "Try Again" on the people.
    void retryPeople();
    // Send, or Return on the form; nothing unless canSend.
    void send();
    // "Open Proposal"; nothing while an open runs or before the send went.
    void open();

Q_SIGNALS:
    void changed(quorell::ProposalComposerModel::Field field);
    // The sheet closes.
    void dismissRequested();

private:
    QString memberTaskKey() const;
    // Starts the people load when its key changed, or first; only while the
    // form is shown.
    void followMemberTaskKey();
    QCoro::Task<void> runMemberTask(CancellationToken token);
    void setPhase(Phase phase);
    static QCoro::Task<void> runSend(QPointer<ProposalComposerModel> self, Dependencies deps, QString wyrleId,
        SharedProposalsAPI::CreateRequest request, QString key, FeatureAttempt attempt);
    static QCoro::Task<void> runOpen(QPointer<ProposalComposerModel> self, Dependencies deps, SharedProposal proposal);

    Dependencies m_deps;
    Inputs m_inputs;
    ProposalComposerMembers *m_members;
    QString m_wyrleId;
    QSet<QString> m_selected;
    QString m_title;
    QString m_summary;
    QString m_details;
    QList<ProposalResponsibilityDraft> m_rows;
    Phase m_phase;
    ProposalComposerAttempt m_attempt;
    bool m_opening = false;
    bool m_openFailed = false;
    int m_memberRetry = 0;
    bool m_shown = false;
    std::optional<QString> m_runningMemberKey;
    TaskHandle m_memberTask;
    FieldNotifier<ProposalComposerModel, Field> m_notifier{*this, &ProposalComposerModel::changed};
};

} // namespace quorell
