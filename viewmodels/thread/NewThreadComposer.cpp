/*
 * Decides whom a new thread's first message addresses, offers the agent, people and settings to
 * choose from, and starts the thread. Recipients are derived from the text, the included people
 * and the chosen role each time they are asked for, so they follow the typing. send() checks and
 * accepts a message synchronously, then a task lets DraftThreadSubmission run createThread(),
 * sendFirstMessage() and finishCreated(), which share one SendContext. A thread that was created
 * but whose later step failed stays in m_createdThread for the next send. Loads run between
 * appeared() and disappeared(), and setInputs() restarts them when the wyrle changes.
 */
#include "viewmodels/thread/NewThreadComposer.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/MentionResolution.h"
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/ThreadRules.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/thread/ComposerAgentChoices.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposerRoles.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Ids that differ in letter case alone are the same person: "U1" equals "u1".
bool newThreadComposerSameId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepted sends run on in the model's own task.
QCoro::Task<bool> newThreadComposerSendThrough(QPointer<NewThreadComposer> model,
    QList<FileAttachmentDetail> attachments)
{
    // Answers false when the composer has gone, the same answer as for a refused send.
    co_return model && model->send(attachments);
}

} // namespace

// What one accepted send carries to its three steps.
struct NewThreadComposer::SendContext
{
    // The role chosen in the picker, remembered as last used. The target below can differ from it,
    // since a mention in the text overrides the choice.
    QString selectedRoleId;
    QString targetRoleId;
    std::optional<ThreadClaude> settings;
    // The number of settings picks made up to the send; finishCreated() compares it to see whether
    // a newer pick was made meanwhile.
    int picksAtSend = 0;
    QStringList attachmentIds;
    FeatureAttempt featureAttempt;
    // Stays empty for a message to people alone, as no agent turn is attempted.
    std::optional<QString> turnAttemptId;
    std::function<void(const Thread &)> handler;
};

// The choices and the offered inputs are made from m_deps during initialisation, so m_deps must be
// declared ahead of both members.
NewThreadComposer::NewThreadComposer(Dependencies dependencies, DraftThreadSubmission &submission, Inputs inputs,
    std::function<void(const QSet<QString> &)> onParticipantUserIdsChange, OnSend onSend, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_choices(m_deps.makeChoices())
    , m_submission(submission)
    , m_inputs(offered(std::move(inputs)))
    , m_onParticipantUserIdsChange(std::move(onParticipantUserIdsChange))
    , m_onSend(std::move(onSend))
{
    connect(m_choices.get(), &AgentModelChoices::changed, this, [this] { m_notifier.notify(Field::agentChoices); });
    m_deps.notifications.observe<ProviderAccountsDidChange>(this,
        [this](const ProviderAccountsDidChange &) { startClaudeReload(false); });
    m_deps.notifications.observe<AIConnectionUseChanged>(this, [this](const AIConnectionUseChanged &n) {
        // A notice without a wyrle id may concern any wyrle, so it reloads too; one that names
        // another wyrle is ignored.
        if (!n.wyrleId || *n.wyrleId == m_inputs.wyrle.id)
            startClaudeReload(false);
    });
}

NewThreadComposer::~NewThreadComposer() = default;

NewThreadComposer::Inputs NewThreadComposer::offered(Inputs inputs) const
{
    // Roles the user may not see are taken out here, on construction and on each setInputs(), so
    // the rest of the class works on the visible ones.
    inputs.roles = visibleRoles(inputs.roles, inputs.wyrle, m_deps.backendUser.id());
    return inputs;
}

void NewThreadComposer::setInputs(Inputs inputs)
{
    inputs = offered(std::move(inputs));
    // Both comparisons need the old inputs and so come before the assignment. The role ids are
    // compared, so a renamed role does not count as a move.
    const bool rolesMoved = threadRoleIds(inputs.roles) != threadRoleIds(m_inputs.roles);
    const bool wyrleMoved = inputs.wyrle.id != m_inputs.wyrle.id;
    m_inputs = std::move(inputs);
    m_notifier.notify(Field::inputs);
    if (wyrleMoved) {
        // The kept thread and the drafted settings belong to the wyrle that was left. Without this
        // reset the next send would put its message into a thread of the old wyrle.
        m_createdThread.reset();
        if (m_draftClaude) {
            m_draftClaude.reset();
            m_notifier.notify(Field::draftClaude);
        }
    }
    // Off screen the inputs are just stored; appeared() selects a role and starts both loads.
    if (!m_hasAppeared)
        return;
    if (rolesMoved)
        ensureSelectedRole();
    if (wyrleMoved) {
        startMembersLoad();
        startClaudeReload(true);
    }
}

void NewThreadComposer::appeared()
{
    m_hasAppeared = true;
    ensureSelectedRole();
    startMembersLoad();
    startClaudeReload(true);
}

void NewThreadComposer::disappeared()
{
    // Cleared so that later inputs start no loads until the composer appears again.
    m_hasAppeared = false;
    m_membersLoad.cancel();
    m_claudeReload.cancel();
}

// --- Derived ------------------------------------------------------------------------

bool NewThreadComposer::isShared() const
{
    return m_inputs.wyrle.wyrleType == WyrleType::shared;
}

bool NewThreadComposer::addressesPeople(const QString &text) const
{
    // People are addressed in a shared wyrle by including them or by mentioning them in the text;
    // either is enough.
    return isShared()
        && (!m_inputs.participantUserIds.isEmpty()
            || !HumanMentionResolver::mentionedMemberIds(text, m_wyrleMembers, m_inputs.roles).isEmpty());
}

bool NewThreadComposer::isPeopleOnly(const QString &text) const
{
    if (!isShared())
        return false;
    // With people addressed, a single mentioned agent makes the message one for an agent too. With
    // Ann included, "hello" goes to people only, while "hello" plus a mention of an agent does
    // not.
    if (addressesPeople(text))
        return !HumanMentionResolver::firstMentionedAgentId(text, m_wyrleMembers, m_inputs.roles);
    return HumanMentionResolver::mentionsOnlyPeople(text, m_wyrleMembers, m_inputs.roles);
}

std::optional<QString> NewThreadComposer::targetRoleId(const QString &text) const
{
    // Among people the first mentioned agent is the target, and none if no agent is mentioned.
    // Otherwise the last mention wins, with the chosen role as fallback. For a text that mentions
    // agent A and then B, that gives A with people addressed and B without.
    if (addressesPeople(text))
        return HumanMentionResolver::firstMentionedAgentId(text, m_wyrleMembers, m_inputs.roles);
    if (std::optional<QString> mentioned =
            HumanMentionResolver::lastMentionedAgentId(text, m_wyrleMembers, m_inputs.roles))
        return mentioned;
    return m_selectedRoleId;
}

std::optional<Role> NewThreadComposer::roleWithId(const std::optional<QString> &id) const
{
    // No id, or an id whose role is no longer offered, gives no role.
    if (!id)
        return std::nullopt;
    const auto found =
        std::find_if(m_inputs.roles.cbegin(), m_inputs.roles.cend(), [&](const Role &role) { return role.id == *id; });
    return found != m_inputs.roles.cend() ? std::optional<Role>(*found) : std::nullopt;
}

bool NewThreadComposer::addressesPeople() const
{
    return addressesPeople(m_submission.messageText());
}
bool NewThreadComposer::isPeopleOnly() const
{
    return isPeopleOnly(m_submission.messageText());
}
std::optional<QString> NewThreadComposer::targetRoleId() const
{
    return targetRoleId(m_submission.messageText());
}
std::optional<Role> NewThreadComposer::targetRole() const
{
    return roleWithId(targetRoleId());
}

QList<WyrleMember> NewThreadComposer::chipMembers() const
{
    QList<WyrleMember> chips;
    for (const WyrleMember &member : m_wyrleMembers)
        if (isIncluded(member))
            chips.append(member);
    return chips;
}

bool NewThreadComposer::isIncluded(const WyrleMember &member) const
{
    return std::any_of(m_inputs.participantUserIds.cbegin(), m_inputs.participantUserIds.cend(),
        [&](const QString &id) { return newThreadComposerSameId(id, member.userId); });
}

QList<WyrleMember> NewThreadComposer::mentionableMembers() const
{
    // The user is left out of the members to mention; outside a shared wyrle there is nobody to
    // mention.
    return isShared() ? WyrleMember::excludingUser(m_wyrleMembers, m_deps.backendUser.id()) : QList<WyrleMember>();
}

std::optional<QString> NewThreadComposer::errorText() const
{
    if (!m_submission.errorMessage())
        return std::nullopt;
    return QStringLiteral("Failed to start thread: ") + *m_submission.errorMessage();
}

QString NewThreadComposer::draftKey() const
{
    return QStringLiteral("new:") + m_inputs.wyrle.id;
}

bool NewThreadComposer::isDisabled() const
{
    return m_submission.isCreatingThread() || m_inputs.isLoadingRoles || !m_selectedRoleId;
}

std::optional<ComposerSendBlocker> NewThreadComposer::sendBlocker() const
{
    // A message to people alone needs no connected AI, so it is not held back.
    if (!m_deps.agentSendsBlocked() || isPeopleOnly())
        return std::nullopt;
    const std::optional<QUrl> link = DeepLinkTarget::addProviderKeyURL(std::nullopt);
    if (!link)
        return std::nullopt;
    return ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
        .actionLabel = QStringLiteral("Connect…"),
        .action = [handleDeepLink = m_deps.handleDeepLink, url = link->toString()] {
            handleDeepLink(url, AnalyticsEntryPoint::inlineContent);
        }};
}

ComposerRecipient NewThreadComposer::recipient() const
{
    const bool toPeople = addressesPeople();
    // Needs both answers: people are addressed and no agent is mentioned beside them.
    if (toPeople && isPeopleOnly())
        return ComposerRecipient::everyoneHere();
    const std::optional<Role> target = targetRole();
    QString name;
    if (target)
        name = target->name;
    else if (m_inputs.isLoadingRoles)
        name = QStringLiteral("Loading agents…");
    else if (!m_inputs.roles.isEmpty())
        name = QStringLiteral("Select an agent");
    else
        name = QStringLiteral("No agents available");
    // The callback changes the composer, hence the cast from this const method, and it may be
    // called after the composer has gone, hence the guarded pointer.
    const QPointer<NewThreadComposer> self(const_cast<NewThreadComposer *>(this));
    return ComposerRecipient{.agentName = name,
        .agent = target,
        .agents = toPeople ? QList<Role>() : m_inputs.roles,
        .onChoose =
            [self](const Role &role) {
                if (self)
                    self->chooseRole(role);
            },
        .claude = composerClaude(target)};
}

// A new thread has no context yet, and no owner to check.
std::optional<ComposerClaude> NewThreadComposer::composerClaude(const std::optional<Role> &agent) const
{
    // Works on the drafted settings and the current time; without a result for this agent there is
    // nothing to attach callbacks to.
    std::optional<ComposerClaude> claude =
        quorell::composerClaude(*m_choices, agent, m_draftClaude, m_inputs.wyrle.id, std::nullopt, m_deps.clock.now());
    if (!claude)
        return std::nullopt;
    const QPointer<NewThreadComposer> self(const_cast<NewThreadComposer *>(this));
    claude->onChoose = [self](const ThreadClaude &settings) {
        if (self)
            self->chooseClaude(settings);
    };
    claude->openConnections = [self] {
        if (self)
            self->openConnections();
    };
    return claude;
}

QString NewThreadComposer::includePeopleLabel() const
{
    const qsizetype count = m_inputs.participantUserIds.size();
    // Counts the included ids, not the mentions: two ids give "2 included".
    return count > 0 ? QStringLiteral("%1 included").arg(count) : QStringLiteral("Include people");
}

// --- Operations ---------------------------------------------------------------------

void NewThreadComposer::ensureSelectedRole()
{
    // A selection that is still offered is kept. Otherwise the preferred role replaces it, and
    // with no preferred role the selection becomes empty, which disables the composer.
    if (roleWithId(m_selectedRoleId))
        return;
    const std::optional<QString> preferred = preferredThreadRole(m_deps.defaults, m_inputs.wyrle.id, m_inputs.roles);
    m_notifier.assign(m_selectedRoleId, preferred, Field::selectedRoleId);
}

void NewThreadComposer::chooseRole(const Role &role)
{
    // The selection first, then the record of the choice.
    m_notifier.assign(m_selectedRoleId, std::optional<QString>(role.id), Field::selectedRoleId);
    rememberLastUsedThreadRole(m_deps.defaults, role.id, m_inputs.wyrle.id);
}

void NewThreadComposer::setParticipants(QSet<QString> ids)
{
    // The new set goes to the callback alone. m_inputs is left as it is until the owner passes the
    // set back through setInputs().
    if (m_onParticipantUserIdsChange)
        m_onParticipantUserIdsChange(ids);
}

// Ids compare ignoring letter case everywhere, so a chip shown for an id can
// always take that id away.
void NewThreadComposer::toggleParticipant(const WyrleMember &member)
{
    QSet<QString> ids = m_inputs.participantUserIds;
    if (isIncluded(member))
        ids.removeIf([&](const QString &id) { return newThreadComposerSameId(id, member.userId); });
    else
        ids.insert(member.userId);
    setParticipants(std::move(ids));
}

void NewThreadComposer::removeParticipant(const WyrleMember &member)
{
    QSet<QString> ids = m_inputs.participantUserIds;
    ids.removeIf([&](const QString &id) { return newThreadComposerSameId(id, member.userId); });
    setParticipants(std::move(ids));
}

void NewThreadComposer::chooseClaude(const ThreadClaude &pick)
{
    m_draftClaude = pick;
    // Counted even if the same settings are picked again, so that finishCreated() can tell a pick
    // made during a send from the one that was sent.
    ++m_draftClaudePicks;
    m_notifier.notify(Field::draftClaude);
}

void NewThreadComposer::openConnections()
{
    m_deps.handleDeepLink(QStringLiteral("quorell://connected-apps"), AnalyticsEntryPoint::inlineContent);
}

void NewThreadComposer::startMembersLoad()
{
    // Cancelled before the shared test, so a load for the previous wyrle cannot fill in members
    // after a move to one that is not shared.
    m_membersLoad.cancel();
    if (!isShared()) {
        if (!m_wyrleMembers.isEmpty()) {
            m_wyrleMembers.clear();
            m_notifier.notify(Field::wyrleMembers);
        }
        return;
    }
    const QPointer<NewThreadComposer> self(this);
    // Copied now, because the inputs may have changed by the time the task runs.
    const QString wyrleId = m_inputs.wyrle.id;
    m_membersLoad = m_tasks.startLater([self, wyrleId](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QList<WyrleMember> members;
        try {
            members = co_await guarded(self, self->m_deps.loadMembers(wyrleId));
        } catch (...) {
            // A failed load keeps the members already known.
            co_return;
        }
        // A cancelled load may be for a wyrle that is no longer shown, so its result is dropped
        // even if it succeeded.
        if (token.isCancelled())
            co_return;
        // An unchanged list is not announced, which spares the view an update.
        if (members != self->m_wyrleMembers) {
            self->m_wyrleMembers = members;
            self->m_notifier.notify(Field::wyrleMembers);
        }
    });
}

void NewThreadComposer::startClaudeReload(bool keyed)
{
    // Shares ownership of the choices and copies the wyrle id, so the reload does not touch the
    // composer itself.
    auto reload = [choices = m_choices, wyrleId = m_inputs.wyrle.id](CancellationToken token) {
        return loadComposerAgentChoices(choices, wyrleId, std::move(token));
    };
    // Reloads caused by notices run beside others and are not cancelled by disappeared(). The
    // keyed reload belongs to the wyrle on screen: a new one replaces the last, and leaving the
    // screen cancels it.
    if (!keyed) {
        m_tasks.startLater(std::move(reload));
        return;
    }
    m_claudeReload.cancel();
    m_claudeReload = m_tasks.startLater(std::move(reload));
}

MessageComposerInputs::Send NewThreadComposer::composerSend()
{
    return [model = QPointer<NewThreadComposer>(this)](QList<FileAttachmentDetail> attachments) {
        return newThreadComposerSendThrough(model, std::move(attachments));
    };
}

// Returns false with nothing changed when the message is refused; the submission and the draft are
// touched only after the last test. True means that the steps will run in a task, not that the
// thread exists.
bool NewThreadComposer::send(const QList<FileAttachmentDetail> &attachments)
{
    if (!m_selectedRoleId)
        return false;
    // The trimmed text is used for the recipient, the thread and the message alike; a text of
    // blanks ends up empty and is refused below.
    const QString text = m_submission.messageText().trimmed();
    const bool peopleOnly = isPeopleOnly(text);
    std::optional<QString> target = targetRoleId(text);
    // No target means that no agent is mentioned among people, or that nothing is addressed at
    // all; the second case is refused.
    if (!target) {
        if (!peopleOnly)
            return false;
        // A people-only thread still gets the chosen agent as its agent.
        target = m_selectedRoleId;
    }
    if (m_deps.agentSendsBlocked() && !peopleOnly)
        return false;
    // The thread starts with what the pick puts in effect for its agent.
    std::optional<ThreadClaude> settings;
    // Settings travel with the message only if the user picked some and an agent is to answer;
    // otherwise the thread keeps what it is created with.
    if (!peopleOnly && m_draftClaude) {
        if (const std::optional<ComposerClaude> claude = composerClaude(roleWithId(target)))
            settings = claude->choice.inEffect();
    }
    const int picks = m_draftClaudePicks;
    if (text.isEmpty() || m_submission.isCreatingThread())
        return false;

    // Set here and not in the task, so a second send before the task starts is refused by the test
    // above.
    m_submission.setCreatingThread(true);
    m_submission.setErrorMessage(std::nullopt);
    m_submission.setSubmittedText(text);
    const QString key = draftKey();
    const QDateTime markedAt = m_deps.markSubmitted(key);
    m_submission.setMessageText(QString());
    // Read after the message field has been emptied and passed to submit() together with the
    // draft's key and mark.
    const int generation = m_deps.composerDraftGeneration();

    // Shared between this method and the step callbacks, because the attempts and the handler are
    // filled in after the task has been queued.
    auto context = std::make_shared<SendContext>();
    context->selectedRoleId = *m_selectedRoleId;
    context->targetRoleId = *target;
    context->settings = settings;
    context->picksAtSend = picks;
    for (const FileAttachmentDetail &attachment : attachments)
        context->attachmentIds.append(attachment.id);

    const QPointer<NewThreadComposer> self(this);
    const QPointer<DraftThreadSubmission> submission(&m_submission);
    // The task starts after this call returns, so the context is complete by the time a step reads
    // it. The text, key and mark are captured by value and do not follow later typing.
    m_tasks.startLater([self, submission, context, text, key, markedAt, attachments,
                           generation](CancellationToken) -> QCoro::Task<void> {
        if (!self || !submission)
            co_return;
        DraftThreadSubmission::CreateStep create = [self, context](QString t) {
            return self->createThread(context, std::move(t));
        };
        DraftThreadSubmission::FirstMessageStep first = [self, context](Thread thread, QString t) {
            return self->sendFirstMessage(context, std::move(thread), std::move(t));
        };
        DraftThreadSubmission::CreatedStep created = [self, context](const Thread &thread) {
            // Once the composer has gone, the created thread is not reported through it.
            if (self)
                self->finishCreated(context, thread);
        };
        co_await submission->submit(text, key, markedAt, std::move(create), std::move(first), std::move(created),
            attachments, generation);
    });

    context->featureAttempt =
        m_deps.analytics.startFeatureAttempt(FeatureAction::threadCreate, m_inputs.createEntryPoint, std::nullopt);
    // A turn attempt is opened only when an agent is to answer; its route comes from the target's
    // provider, which is empty if the role is not found.
    if (!peopleOnly) {
        const std::optional<Role> role = roleWithId(target);
        context->turnAttemptId = m_deps.analytics.startTurnAttempt(TurnAttemptSurface::newThread,
            turnRoute(role ? role->provider : std::nullopt, false), {});
    }
    if (m_onSend)
        context->handler = m_onSend();
    return true;
}

void NewThreadComposer::finishTurnAttempt(const SendContext &context, std::optional<AnalyticsFailureCategory> category)
{
    // Does nothing for messages to people alone, so callers need not tell the cases apart.
    if (context.turnAttemptId)
        m_deps.analytics.finishTurnAttempt(*context.turnAttemptId, TurnAttemptOutcome::notAccepted, category);
}

// Gets the thread in up to two requests: one creates it unless an earlier send left one, the other
// applies the picked settings. The error of either is rethrown for the submission to handle, after
// the attempts still open have been closed.
QCoro::Task<Thread> NewThreadComposer::createThread(std::shared_ptr<SendContext> context, QString text)
{
    const QPointer<NewThreadComposer> self(this);
    const bool peopleOnly = isPeopleOnly(text);
    // Tested again although send() did so, since the state may have changed before the task ran.
    // Both attempts are open by now and have to be finished before the throw.
    if (m_deps.agentSendsBlocked() && !peopleOnly) {
        finishTurnAttempt(*context, AnalyticsFailureCategory::notReady);
        m_deps.analytics.finishFeatureAttempt(context->featureAttempt.id, context->featureAttempt.action,
            FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        throw DraftThreadSubmissionError(DraftThreadSubmissionError::Code::providerSetupRequired);
    }
    rememberLastUsedThreadRole(m_deps.defaults, context->selectedRoleId, m_inputs.wyrle.id);

    Thread thread;
    // Left by an earlier send whose settings or first message failed. Reusing it keeps a second
    // try from creating a second thread.
    if (m_createdThread) {
        thread = *m_createdThread;
    } else {
        // Joins the included people with those mentioned. With u1 included and u1 and u2
        // mentioned, the thread gets u1 and u2, each once.
        QSet<QString> participants = m_inputs.participantUserIds;
        for (const QString &id : HumanMentionResolver::mentionedMemberIds(text, m_wyrleMembers, m_inputs.roles))
            participants.insert(id);
        // Copied before the wait, since the inputs can change while the request runs.
        const QString wyrleId = m_inputs.wyrle.id;
        const QString title = suggestedTitle(text);
        const QStringList participantIds(participants.cbegin(), participants.cend());
        const QString agentId = context->targetRoleId;
        try {
            thread = co_await guarded(self, m_deps.createThread(wyrleId, title, agentId, participantIds));
        } catch (...) {
            const AnalyticsFailureCategory category = analyticsFailureCategory(std::current_exception());
            // The analytics are reached through this object, so once it has gone the error is
            // passed on without closing the attempts.
            if (self) {
                finishTurnAttempt(*context, category);
                m_deps.analytics.finishFeatureAttempt(context->featureAttempt.id, context->featureAttempt.action,
                    FeatureAttemptOutcome::failure, category);
            }
            throw;
        }
        // Stored as soon as the thread exists, ahead of the steps that can still fail;
        // finishCreated() clears it.
        m_createdThread = thread;
    }
    // The feature attempt is about creating the thread, so it ends in success here, whatever
    // becomes of the settings or the message.
    m_deps.analytics.finishFeatureAttempt(context->featureAttempt.id, context->featureAttempt.action,
        FeatureAttemptOutcome::success, std::nullopt);
    if (!context->settings)
        co_return thread;

    const QString threadId = thread.id;
    const ThreadClaude settings = *context->settings;
    try {
        thread = co_await guarded(self, m_deps.updateThreadClaude(threadId, settings));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self) {
            // HTTP status 400 means the request was rejected as invalid, so the choices on offer
            // are loaded again. An error without a status reads as empty, which is not equal to
            // 400.
            if (readError<std::optional<int>>(
                    error, [](const Error &e) { return e.httpStatus(); }, std::nullopt)
                == 400)
                startClaudeReload(false);
            // The turn attempt alone is closed, as the feature attempt has already ended. The
            // thread stays stored for the next try.
            finishTurnAttempt(*context, analyticsFailureCategory(error));
        }
        throw;
    }
    co_return thread;
}

QCoro::Task<ChatMessage> NewThreadComposer::sendFirstMessage(std::shared_ptr<SendContext> context, Thread thread,
    QString text)
{
    // A message to people alone is posted directly and the post awaited; no agent turn is started.
    if (isPeopleOnly(text)) {
        const QString threadId = thread.id;
        const QStringList attachmentIds = context->attachmentIds;
        co_return co_await m_deps.postUserMessage(threadId, text, attachmentIds);
    }
    const std::optional<ChatMessage> pending = m_deps.sendAgentMessage(thread.id, text, context->targetRoleId,
        m_inputs.roles, context->attachmentIds, context->turnAttemptId);
    // No pending message means that the turn was not taken on. The attempt is closed here, whereas
    // for an accepted message its id has gone along with the call.
    if (!pending) {
        finishTurnAttempt(*context, AnalyticsFailureCategory::notReady);
        throw DraftThreadSubmissionError(DraftThreadSubmissionError::Code::alreadyRunning);
    }
    co_return ChatMessage(*pending);
}

void NewThreadComposer::finishCreated(const std::shared_ptr<SendContext> &context, const Thread &thread)
{
    // The thread has its first message, so the next send must create a new one.
    m_createdThread.reset();
    // The sent pick is cleared, but one made during the send is kept: with 2 picks at the send and
    // 3 now, the draft stays for the next thread.
    if (m_draftClaudePicks == context->picksAtSend && m_draftClaude) {
        m_draftClaude.reset();
        m_notifier.notify(Field::draftClaude);
    }
    // Emptied before the call, so the handler runs at most once for a send, even if it leads back
    // here.
    if (std::function<void(const Thread &)> handler = std::exchange(context->handler, {}))
        handler(thread);
}

} // namespace quorell
