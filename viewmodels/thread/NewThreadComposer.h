#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/Required.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/composer/ComposerInputs.h"
#include "viewmodels/composer/MessageComposerInputs.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AgentModelChoices;
class AnalyticsService;
class BackendUser;
class Clock;
class DraftThreadSubmission;
class NotificationBus;
class UserDefaults;

// The composer of a thread that does not exist yet: who the first message
// goes to (an agent, or in a shared wyrle the people included or mentioned),
// the people included, a Claude pick, and the send that creates the thread,
// posts its first message and hands the thread to the host. The host owns
// the draft (the submission) and the set of people; the composer owns the
// agent choice, the members loaded and the Claude pick. Main thread only.
class NewThreadComposer final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        UserDefaults &defaults;
        AnalyticsService &analytics;
        NotificationBus &notifications;
        // The person's backend id in the account's session; none until the
        // user record is in.
        const BackendUser &backendUser;
        // The provider readiness: no usable AI connection for agents.
        std::function<bool()> agentSendsBlocked;
        // The wyrle's members, without forcing a refresh.
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId)> loadMembers;
        std::function<QCoro::Task<Thread>(QString wyrleId, QString title, QString agentId,
            QStringList participantUserIds)>
            createThread;
        std::function<QCoro::Task<Thread>(QString threadId, ThreadClaude settings)> updateThreadClaude;
        // Posts without starting an agent turn.
        std::function<QCoro::Task<ChatMessage>(QString threadId, QString text, QStringList attachmentIds)>
            postUserMessage;
        // Starts the agent turn; its pending user message, none when refused.
        std::function<std::optional<ChatMessage>(const QString &threadId, const QString &text, const QString &agentId,
            const QList<Role> &roles, const QStringList &attachmentIds, const std::optional<QString> &turnAttemptId)>
            sendAgentMessage;
        // The draft sync's mark of a sent draft; the time of the mark.
        std::function<QDateTime(const QString &draftKey)> markSubmitted;
        std::function<int()> composerDraftGeneration;
        std::function<void(const QString &url, AnalyticsEntryPoint)> handleDeepLink;
        // The composer's own connections, catalogues and allowances, made
        // once for its life: what its Claude controls offer, as the agent
        // form's do.
        Required<std::shared_ptr<AgentModelChoices>()> makeChoices;
        Clock &clock;
    };

    struct Inputs
    {
        Wyrle wyrle{};
        // The wyrle's agents as the host loaded them; the composer keeps
        // those the signed-in user may use.
        QList<Role> roles{};
        bool isLoadingRoles = false;
        QSet<QString> participantUserIds{};
        AnalyticsEntryPoint createEntryPoint = AnalyticsEntryPoint::inlineContent;
    };

    // Called once per accepted send; returns what receives the created thread.
    using OnSend = std::function<std::function<void(const Thread &)>()>;

    enum class Field { inputs, selectedRoleId, wyrleMembers, draftClaude, agentChoices };

    NewThreadComposer(Dependencies dependencies, DraftThreadSubmission &submission, Inputs inputs,
        std::function<void(const QSet<QString> &)> onParticipantUserIdsChange, OnSend onSend,
        QObject *parent = nullptr);
    ~NewThreadComposer() override;

    const Inputs &inputs() const { return m_inputs; }
    // A changed list of role ids chooses the agent again; a changed wyrle
    // drops the Claude pick and loads members and Claude choices again.
    void setInputs(Inputs inputs);
    DraftThreadSubmission &submission() const { return m_submission; }

    // The view came on screen, or went.
    void appeared();
    void disappeared();

    const std::optional<QString> &selectedRoleId() const { return m_selectedRoleId; }
    const QList<WyrleMember> &wyrleMembers() const { return m_wyrleMembers; }
    const std::optional<ThreadClaude> &draftClaude() const { return m_draftClaude; }
    int draftClaudePicks() const { return m_draftClaudePicks; }

    // --- Derived from the draft's text --------------------------------------------
    bool isShared() const;
    bool addressesPeople() const;
    bool isPeopleOnly() const;
    std::optional<QString> targetRoleId() const;
    std::optional<Role> targetRole() const;
    // Members whose id is included, ids compared ignoring letter case.
    QList<WyrleMember> chipMembers() const;
    QList<WyrleMember> mentionableMembers() const;
    std::optional<QString> errorText() const;
    QString draftKey() const;
    bool isDisabled() const;
    // Its action hands the add-an-AI-connection link to the app.
    std::optional<ComposerSendBlocker> sendBlocker() const;
    // Picking one of its agents calls chooseRole; its Claude controls start
    // from the draft's Claude pick and replace it.
    ComposerRecipient recipient() const;
    // "2 included", else "Include people".
    QString includePeopleLabel() const;
    bool isIncluded(const WyrleMember &member) const;

    // --- Operations -----------------------------------------------------------------
    void chooseRole(const Role &role);
    void toggleParticipant(const WyrleMember &member);
    void removeParticipant(const WyrleMember &member);
    void chooseClaude(const ThreadClaude &pick);
    void openConnections();
    // True when accepted: the creation then runs in a task of its own.
    bool send(const QList<FileAttachmentDetail> &attachments);
    // send as the composer's: refused once the model has gone.
    MessageComposerInputs::Send composerSend();

Q_SIGNALS:
    void changed(NewThreadComposer::Field field);

private:
    struct SendContext;

    Inputs offered(Inputs inputs) const;

    bool isPeopleOnly(const QString &text) const;
    bool addressesPeople(const QString &text) const;
    std::optional<QString> targetRoleId(const QString &text) const;
    std::optional<Role> roleWithId(const std::optional<QString> &id) const;
    std::optional<ComposerClaude> composerClaude(const std::optional<Role> &agent) const;
    void ensureSelectedRole();
    void startMembersLoad();
    void startClaudeReload(bool keyed);
    void setParticipants(QSet<QString> ids);
    QCoro::Task<Thread> createThread(std::shared_ptr<SendContext> context, QString text);
    QCoro::Task<ChatMessage> sendFirstMessage(std::shared_ptr<SendContext> context, Thread thread, QString text);
    void finishCreated(const std::shared_ptr<SendContext> &context, const Thread &thread);
    void finishTurnAttempt(const SendContext &context, std::optional<AnalyticsFailureCategory> category);

    FieldNotifier<NewThreadComposer, Field> m_notifier{*this, &NewThreadComposer::changed};
    Dependencies m_deps;
    const std::shared_ptr<AgentModelChoices> m_choices;
    DraftThreadSubmission &m_submission;
    Inputs m_inputs;
    std::function<void(const QSet<QString> &)> m_onParticipantUserIdsChange;
    OnSend m_onSend;

    std::optional<QString> m_selectedRoleId;
    QList<WyrleMember> m_wyrleMembers;
    std::optional<ThreadClaude> m_draftClaude;
    int m_draftClaudePicks = 0;
    // A thread created for this draft whose later steps failed: the next send
    // goes into it rather than making a second one.
    std::optional<Thread> m_createdThread;
    bool m_hasAppeared = false;

    TaskGroup m_tasks;
    TaskHandle m_membersLoad;
    TaskHandle m_claudeReload;
};

} // namespace quorell
