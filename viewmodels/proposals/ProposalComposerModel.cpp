/*
 * Runs the form that shares a thread as a proposal, from picking people to sending and opening the
 * result. A key of user, wyrle and retry count drives the people load: a change to a part of it
 * goes through followMemberTaskKey, which replaces the running load, and the new one first clears
 * the approvers and responsibilities. The phase drives the rest: request builds from the fields,
 * canSend gates it, and send sets Sending until runSend sets Sent or Failed. runSend and runOpen
 * may outlive the model, so they reach it only through a pointer checked after the await.
 */
#include "viewmodels/proposals/ProposalComposerModel.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString kProposalPeopleFailedAnnouncement = QStringLiteral("Couldn't load the people in this wyrle. Try again.");

} // namespace

// The last two initializers read m_deps and m_inputs, because the parameters have been moved from
// by then; those two members must stay declared first.
ProposalComposerModel::ProposalComposerModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_members(new ProposalComposerMembers(m_deps.members, this))
    , m_wyrleId(m_inputs.sharedWyrles.isEmpty() ? QString() : m_inputs.sharedWyrles.first().id)
{
    connect(m_members, &ProposalComposerMembers::changed, this, [this](ProposalComposerMembers::Field field) {
        // The failed field also changes when a new load clears it, so the flag itself is checked
        // before announcing.
        if (field == ProposalComposerMembers::Field::failed && m_members->failed())
            m_deps.announcer.announce(kProposalPeopleFailedAnnouncement);
        m_notifier.notify(Field::people);
    });
}

ProposalComposerModel::~ProposalComposerModel()
{
    // Ends only the people load; a send or an open that has started is not held here and goes on.
    m_memberTask.cancel();
}

// --- What the sheet reads ----------------------------------------------------

const SharedProposal *ProposalComposerModel::sentProposal() const
{
    // The pointer leads into m_phase, so it holds only until the phase changes or the model goes.
    const auto *sent = std::get_if<proposalcomposer::Sent>(&m_phase);
    return sent ? &sent->proposal : nullptr;
}

std::optional<QString> ProposalComposerModel::failureMessage() const
{
    const auto *failed = std::get_if<proposalcomposer::Failed>(&m_phase);
    return failed ? std::optional(failed->message) : std::nullopt;
}

QList<WyrleMember> ProposalComposerModel::candidates() const
{
    // After the target changes, the loaded members may still be those of the earlier wyrle; until
    // a load for the new one starts, nobody is offered.
    if (m_members->wyrleId() != m_wyrleId)
        return {};
    return WyrleMember::excludingUser(m_members->members(), m_deps.currentUserId());
}

ProposalComposerModel::PeopleStatus ProposalComposerModel::peopleStatus() const
{
    // Loading is tested first, so a list that is empty because it has not arrived is not taken for
    // a wyrle with nobody else in it.
    if (m_members->wyrleId() != m_wyrleId || m_members->isLoading())
        return PeopleStatus::loading;
    if (m_members->failed())
        return PeopleStatus::failed;
    return candidates().isEmpty() ? PeopleStatus::nobodyElse : PeopleStatus::none;
}

QList<ProposalPerson> ProposalComposerModel::people() const
{
    QList<ProposalPerson> offered{ProposalPerson{.id = m_deps.currentUserId(), .name = QStringLiteral("You")}};
    // Walking the candidates rather than the selection gives the loaded order, whatever order the
    // approvers were picked in.
    for (const WyrleMember &member : candidates()) {
        if (m_selected.contains(member.userId))
            offered.append(ProposalPerson{.id = member.userId, .name = member.displayName()});
    }
    return offered;
}

std::optional<SharedProposalsAPI::CreateRequest> ProposalComposerModel::request() const
{
    QString title = text::trimWhitespaceAndNewlines(m_title);
    if (title.isEmpty() || m_selected.isEmpty())
        return std::nullopt;
    QStringList approverIds(m_selected.cbegin(), m_selected.cend());
    // A QSet has no fixed order. Sorting makes the same picks give an equal request, which
    // m_attempt compares to keep the key on a repeat: picking b then a, or a then b, both give a,
    // b.
    std::sort(approverIds.begin(), approverIds.end());
    return SharedProposalsAPI::CreateRequest{
        .title = std::move(title),
        .summary = text::trimWhitespaceAndNewlines(m_summary),
        .body = text::trimWhitespaceAndNewlines(m_details),
        .assignments = proposalresponsibilities::assignments(m_rows),
        .approverIds = std::move(approverIds),
        .sourceThreadId = m_inputs.sourceThread.id,
    };
}

bool ProposalComposerModel::canSend() const
{
    // A request alone is not enough: the people must also have loaded, without failure, for the
    // wyrle now chosen.
    return request() && !isSending() && m_members->wyrleId() == m_wyrleId && !m_members->isLoading()
        && !m_members->failed();
}

std::optional<QString> ProposalComposerModel::askLine() const
{
    if (!request() || isSending())
        return std::nullopt;
    QStringList names;
    for (const WyrleMember &member : candidates()) {
        if (m_selected.contains(member.userId))
            names.append(member.displayName());
    }
    return QStringLiteral("Send asks ") + names.join(QStringLiteral(", ")) + QStringLiteral(" and you to approve.");
}

// --- The form's edits --------------------------------------------------------

void ProposalComposerModel::setWyrleId(const QString &wyrleId)
{
    // Choosing the same wyrle again starts no load and so keeps the approvers and rows;
    // retryPeople is the way to reload it.
    if (m_notifier.assign(m_wyrleId, wyrleId, Field::wyrleId))
        followMemberTaskKey();
}

void ProposalComposerModel::setApprover(const QString &userId, bool approves)
{
    if (approves) {
        if (m_selected.contains(userId))
            return;
        m_selected.insert(userId);
        m_notifier.notify(Field::selected);
        return;
    }
    if (!m_selected.remove(userId))
        return;
    m_notifier.notify(Field::selected);
    // The rows are filtered in a copy so that the result goes through assign, which updates the
    // field and reports it.
    QList<ProposalResponsibilityDraft> kept = m_rows;
    kept.removeIf([&userId](const ProposalResponsibilityDraft &row) { return row.userId == userId; });
    m_notifier.assign(m_rows, kept, Field::rows);
}

void ProposalComposerModel::setTitle(const QString &title)
{
    m_notifier.assign(m_title, title, Field::title);
}

void ProposalComposerModel::setSummary(const QString &summary)
{
    m_notifier.assign(m_summary, summary, Field::summary);
}

void ProposalComposerModel::setDetails(const QString &details)
{
    m_notifier.assign(m_details, details, Field::details);
}

void ProposalComposerModel::setRows(const QList<ProposalResponsibilityDraft> &rows)
{
    m_notifier.assign(m_rows, rows, Field::rows);
}

// --- The people load ---------------------------------------------------------

void ProposalComposerModel::shown()
{
    m_shown = true;
    followMemberTaskKey();
}

void ProposalComposerModel::hidden()
{
    m_shown = false;
    // Without this reset, showing the form again under the same key would start no load, although
    // the earlier one was cancelled.
    m_runningMemberKey.reset();
    m_memberTask.cancel();
}

void ProposalComposerModel::accountChanged()
{
    followMemberTaskKey();
    // The candidates and the "You" entry depend on the current user, so people is reported even
    // when the form is hidden and no load starts.
    m_notifier.notify(Field::people);
}

void ProposalComposerModel::retryPeople()
{
    // The count is part of the key, so raising it makes the key differ while user and wyrle stay
    // the same.
    ++m_memberRetry;
    followMemberTaskKey();
}

QString ProposalComposerModel::memberTaskKey() const
{
    // User u1, wyrle w2 and one retry give "u1/w2/1".
    return m_deps.currentUserId() + u'/' + m_wyrleId + u'/' + QString::number(m_memberRetry);
}

void ProposalComposerModel::followMemberTaskKey()
{
    // The task belongs to the form: the confirmation has none.
    if (!m_shown || sentProposal())
        return;
    const QString key = memberTaskKey();
    if (m_runningMemberKey == key)
        return;
    // Stored before the task starts: the task reports field changes, and a listener that leads
    // back here then finds the key already taken instead of starting a second load.
    m_runningMemberKey = key;
    m_memberTask.cancel();
    m_memberTask = startTaskNow([this](CancellationToken token) { return runMemberTask(std::move(token)); });
}

QCoro::Task<void> ProposalComposerModel::runMemberTask(CancellationToken token)
{
    // A new target, user or retry starts over, "You"'s rows included.
    if (!m_selected.isEmpty()) {
        // The picked ids belong to the people loaded before, so they must be gone before another
        // wyrle's list can make canSend true.
        m_selected.clear();
        m_notifier.notify(Field::selected);
    }
    m_notifier.assign(m_rows, QList<ProposalResponsibilityDraft>(), Field::rows);
    const QString wyrleId = m_wyrleId;
    co_await m_members->load(wyrleId, std::move(token));
}

// --- Sending and opening -----------------------------------------------------

void ProposalComposerModel::setPhase(Phase phase)
{
    // On reaching Sent the form gives way to the confirmation, so its people load is ended;
    // followMemberTaskKey starts no other while the phase is Sent.
    if (m_notifier.assign(m_phase, std::move(phase), Field::phase) && sentProposal()) {
        hidden();
        m_deps.announcer.announce(QStringLiteral("Proposal sent"));
    }
}

void ProposalComposerModel::send()
{
    const std::optional<SharedProposalsAPI::CreateRequest> built = request();
    if (!built || !canSend())
        return;
    // Sending the same content again after a failure gets the same key. Only the last request is
    // remembered: sending A, then B, then A again uses three keys.
    const QString key = m_attempt.key(m_wyrleId, *built);
    // From here canSend is false, so a second send does nothing until the phase leaves Sending.
    setPhase(proposalcomposer::Sending{});
    const FeatureAttempt committed = m_deps.analytics.commitFeatureAttempt(m_inputs.openingAttempt);
    // Not the sheet's: the send and its analytics result end even when the sheet goes.
    startTaskNow([self = QPointer(this), deps = m_deps, wyrleId = m_wyrleId, request = *built, key,
                     committed](CancellationToken) { return runSend(self, deps, wyrleId, request, key, committed); });
}

// Static, with its arguments by value, so that it does not depend on the model's lifetime.
// Dependencies copies its callbacks but refers to analytics and announcer, so those two must
// outlive the send.
QCoro::Task<void> ProposalComposerModel::runSend(QPointer<ProposalComposerModel> self, Dependencies deps,
    QString wyrleId, SharedProposalsAPI::CreateRequest request, QString key, FeatureAttempt attempt)
{
    QCoro::Task<SharedProposalStore::CreateOutcome> creating =
        deps.create(std::move(wyrleId), std::move(request), std::move(key));
    const SharedProposalStore::CreateOutcome outcome = co_await std::move(creating);
    if (const auto *sent = std::get_if<proposalcreate::Sent>(&outcome)) {
        // Recorded before self is checked, so the result counts even when the sheet has gone.
        deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        if (self)
            self->setPhase(proposalcomposer::Sent{sent->proposal});
    } else if (const auto *failed = std::get_if<proposalcreate::Failed>(&outcome)) {
        deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
        if (self) {
            self->setPhase(proposalcomposer::Failed{failed->message});
            // setPhase announces only a sent proposal, so the failure is announced here.
            deps.announcer.announce(failed->message);
        }
    } else if (self) {
        // An outcome that is neither sent nor failed only asks the sheet to close; the phase stays
        // Sending.
        Q_EMIT self->dismissRequested();
    }
}

void ProposalComposerModel::open()
{
    const SharedProposal *proposal = sentProposal();
    if (!proposal || m_opening)
        return;
    m_notifier.assign(m_opening, true, Field::opening);
    m_notifier.assign(m_openFailed, false, Field::openFailed);
    // The proposal is copied into the task because the pointer leads into the model's phase, which
    // may go before the open ends.
    startTaskNow([self = QPointer(this), deps = m_deps, proposal = *proposal](CancellationToken) {
        return runOpen(self, deps, proposal);
    });
}

QCoro::Task<void> ProposalComposerModel::runOpen(QPointer<ProposalComposerModel> self, Dependencies deps,
    SharedProposal proposal)
{
    QCoro::Task<bool> opening = deps.open(std::move(proposal));
    const Settled<bool> opened = co_await settled(std::move(opening));
    if (!self)
        co_return;
    // An open that threw has no value and counts the same as one that returned false: both end in
    // the failure below.
    const bool navigated = opened.value.value_or(false);
    // Cleared on both paths, so after a failure open can be called again.
    self->m_notifier.assign(self->m_opening, false, Field::opening);
    if (navigated) {
        Q_EMIT self->dismissRequested();
        co_return;
    }
    self->m_notifier.assign(self->m_openFailed, true, Field::openFailed);
    deps.announcer.announce(QStringLiteral("Couldn't open it here. It's waiting in Activity."));
}

} // namespace quorell
