/*
 * Drives the Activity page: when its model reloads, when the feed is marked seen, how its clock
 * runs and how its rows open or stop threads. Signals of the model, the workspace and the waiting
 * stores are passed on as changed(field), and the page's own state moves through updateState.
 * Opening a thread or changing visibility bumps the model's openRequest, which a pending thread
 * fetch compares before it acts on its answer. Tasks that return to the page after a suspension
 * hold it by QPointer, while the clock task uses it directly and is cancelled in the destructor.
 */
#include "viewmodels/activity/ActivityPageModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "base/time/RepeatEvery.h"
#include "models/workspace/WorkspaceTab.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FeatureAction.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnStopper.h"
#include "viewmodels/activity/ActivityModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// One text for both the spoken announcement and the notice under the row, so the two can't drift
// apart.
const QString &activityPageOpenFailure()
{
    static const QString text = QStringLiteral("Couldn't open that thread. Try again.");
    return text;
}

// The lambdas hold the model as a plain pointer. That works because the lookup is a member of the
// page and the model its child: members are destroyed before QObject deletes the children.
ActivityThreadLookup::Sources activityPageLookupSources(const ActivityModel *model,
    const ActivityPageServices &services)
{
    return {
        .turnThread = [model](const QString &threadId) -> std::optional<Thread> {
            const auto found = model->turnThreads().constFind(threadId);
            if (found == model->turnThreads().cend())
                return std::nullopt;
            return *found;
        },
        .unreadReplies =
            [model] { return model->activity() ? model->activity()->unreadAgentReplies : QList<ActivityAgentReply>(); },
        .wyrles = services.wyrles,
        .recentThreads = services.recentThreads,
        .wyrleThreads = services.wyrleThreads,
        .proposalTitle = services.proposalTitle,
    };
}

// The page is checked when the sheet sends, not when the sheet was given its callback.
QCoro::Task<bool> activityPageSendAnswer(QPointer<ActivityPageModel> model, AlongsideApproval approval, QString text)
{
    if (!model)
        co_return false;
    co_return co_await model->sendKeyQuestionAnswer(std::move(approval), std::move(text));
}

} // namespace

// Members are initialised in the order the header declares them: makeModel needs m_services, and
// the lookup needs both m_services and m_model. Reordering the declarations would read members
// that aren't built yet.
ActivityPageModel::ActivityPageModel(ActivityPageServices services, OpenTab onOpenTab, bool isExplicitlyVisible,
    QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_onOpenTab(std::move(onOpenTab))
    , m_model(m_services.makeModel(this))
    , m_lookup(activityPageLookupSources(m_model, m_services))
    , m_explicitlyVisible(isExplicitlyVisible)
{
    // Gives the state a valid time before the first shown(), so rows built early don't work from a
    // null QDateTime.
    m_state.now = m_services.clock.now();

    connect(m_model, &ActivityModel::changed, this, [this] { m_notifier.notify(Field::model); });
    if (m_services.observeWorkspace)
        m_services.observeWorkspace(this, [this] { m_notifier.notify(Field::workspace); });
    // The three stores share one field, so a listener can't tell which of them moved and has to
    // reread them all.
    const auto storeMoved = [this] { m_notifier.notify(Field::waitingStores); };
    connect(&m_services.keyQuestions, &KeyQuestionStore::changed, this, storeMoved);
    connect(&m_services.memoryProposals, &MemoryProposalStore::changed, this, storeMoved);
    connect(&m_services.slackDrafts, &SlackDraftStore::changed, this, storeMoved);
}

ActivityPageModel::~ActivityPageModel()
{
    // The clock task calls tick() through a plain this, so it must stop before the members go.
    m_clockTicks.cancel();
}

void ActivityPageModel::updateState(const std::function<void(ActivityPageState &)> &change)
{
    // The change works on a copy, so the notifier can compare it with the current state. A change
    // must not call updateState itself: this copy was taken earlier and would overwrite the inner
    // result.
    ActivityPageState next = m_state;
    change(next);
    m_notifier.assign(m_state, std::move(next), Field::state);
}

ActivityPageModel::Display ActivityPageModel::display() const
{
    // Once a summary has loaded, a later failure keeps the sections.
    if (m_model->activity())
        return Display::sections;
    return m_model->loadFailed() ? Display::failed : Display::loading;
}

void ActivityPageModel::shown()
{
    m_shown = true;
    // The clock stopped while the page was hidden: the page tells its times
    // from now at once, not from when it was last shown.
    tick();
    // Keeps a second shown() without a hidden() between them from leaving two clocks running.
    m_clockTicks.cancel();
    m_clockTicks = startTaskNow([this](CancellationToken token) {
        return repeatEvery(m_services.clock, std::chrono::seconds(clockTickSeconds), std::move(token),
            [this] { tick(); });
    });
    // Set before the reload starts, because reloadAndMarkSeen reads it after loading. A page on
    // screen that isn't explicitly visible still reloads but marks nothing seen.
    m_model->isVisible = m_explicitlyVisible;
    bumpOpenRequest();
    startReload();
}

// Leaves m_explicitlyVisible alone, so the next shown() can restore the model's visibility from
// it. A reload under way isn't cancelled, but finding the model not visible it won't mark the feed
// seen.
void ActivityPageModel::hidden()
{
    m_shown = false;
    m_clockTicks.cancel();
    m_model->isVisible = false;
    bumpOpenRequest();
}

void ActivityPageModel::setExplicitlyVisible(bool visible)
{
    // A repeated value must not bump the request, which would drop a thread fetch the person is
    // still waiting for.
    if (visible == m_explicitlyVisible)
        return;
    m_explicitlyVisible = visible;
    m_model->isVisible = visible;
    bumpOpenRequest();
    // Leaving also clears the failed-open notice, so an old one doesn't greet the person on
    // return.
    if (visible)
        startReload();
    else
        updateState([](ActivityPageState &state) { state.unopenedThreadId.reset(); });
}

void ActivityPageModel::unreadActivityChanged(bool unread)
{
    // The flag going back to false starts no load.
    if (unread)
        startReload();
}

void ActivityPageModel::feedRevisionChanged()
{
    // A revision missed while not visible is made up for by the reload in
    // setExplicitlyVisible(true).
    if (m_explicitlyVisible)
        startReload();
}

void ActivityPageModel::tick()
{
    const QDateTime now = m_services.clock.now();
    updateState([&now](ActivityPageState &state) { state.now = now; });
}

void ActivityPageModel::tryAgain()
{
    startReload();
}

void ActivityPageModel::startReload()
{
    startTaskNow([self = QPointer<ActivityPageModel>(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->reloadAndMarkSeen();
    });
}

void ActivityPageModel::bumpOpenRequest()
{
    // The number has no meaning of its own; it is compared for equality with the one a fetch
    // remembered.
    ++m_model->openRequest;
}

QCoro::Task<void> ActivityPageModel::reloadAndMarkSeen()
{
    const QPointer<ActivityPageModel> self(this);
    // The lines after this use members without checking self again, relying on guarded() to end
    // the coroutine if the page goes during the load.
    co_await guarded(self, m_model->reload());
    // Only a load that applied while the page was seen marks the feed seen:
    // a failed one leaves the old summary in place, which the person may not
    // have seen.
    if (!m_model->isVisible || m_services.accountId.isEmpty() || !m_model->activity() || m_model->loadFailed())
        co_return;
    m_services.markShownActivitySeen(*m_model->activity());
}

// Unlike openReplyThread this doesn't fetch: a thread unknown to the lookup opens at once as a
// placeholder.
void ActivityPageModel::openTurnThread(const QString &threadId, const std::optional<QString> &wyrleId)
{
    m_services.analytics.startFeatureAttempt(FeatureAction::activityOpenItem, AnalyticsEntryPoint::inlineContent,
        std::nullopt);
    // Makes a reply fetch still under way stale, so its late answer doesn't open another tab over
    // this one.
    bumpOpenRequest();
    // value_or evaluates its argument first, so the placeholder is built even when the thread is
    // known.
    const Thread thread =
        m_lookup.knownThread(threadId).value_or(m_lookup.placeholderThread(threadId, wyrleId, m_services.clock.now()));
    m_onOpenTab(WorkspaceTabType::thread(thread), AnalyticsEntryPoint::inlineContent);
}

void ActivityPageModel::openReplyThread(const ActivityAgentReply &reply)
{
    m_services.analytics.startFeatureAttempt(FeatureAction::activityOpenItem, AnalyticsEntryPoint::inlineContent,
        std::nullopt);
    // Copied up front: reply may refer into the model's lists, and the tasks below can outlive
    // this call.
    const QString threadId = reply.threadId;
    // Recorded before any request is made, so the row's dot goes at once, whatever becomes of the
    // marking or the fetch.
    m_model->insertOpenedThreadId(threadId);
    updateState([](ActivityPageState &state) { state.unopenedThreadId.reset(); });

    const QString userId = m_services.accountId;
    if (!userId.isEmpty()) {
        // Takes its own copy of the service function and nothing of the page, so the marking
        // doesn't depend on the page staying alive.
        startTaskNow([markRead = m_services.markThreadRead, threadId, userId](CancellationToken) -> QCoro::Task<void> {
            try {
                co_await markRead(threadId, userId);
            } catch (...) {
                // The reply comes back in the next summary; nothing to show.
            }
        });
    }

    const std::optional<Thread> known = m_lookup.knownThread(threadId);
    // Must come before the fetch task copies the number. If it was 7, the task remembers 8;
    // another open makes it 9, and the answer to 8 is dropped.
    bumpOpenRequest();
    if (known) {
        m_onOpenTab(WorkspaceTabType::thread(*known), AnalyticsEntryPoint::inlineContent);
        return;
    }
    if (userId.isEmpty())
        return;
    startTaskNow([self = QPointer<ActivityPageModel>(this), request = m_model->openRequest, threadId,
                     userId](CancellationToken) -> QCoro::Task<void> {
        // Stays empty when the fetch throws, which is how the failure reaches the notice at the
        // end.
        std::optional<Thread> fetched;
        try {
            // A copy in the coroutine's frame, so the function itself survives if the page is
            // destroyed during the await.
            const auto fetch = self->m_services.fetchThread;
            fetched = co_await fetch(threadId, userId);
        } catch (...) {
        }
        // Another open or a hidden page makes the answer stale: it is dropped
        // without a trace.
        if (!self || self->m_model->openRequest != request || !self->m_model->isVisible)
            co_return;
        if (fetched) {
            self->m_onOpenTab(WorkspaceTabType::thread(*fetched), AnalyticsEntryPoint::inlineContent);
            co_return;
        }
        self->updateState([&threadId](ActivityPageState &state) { state.unopenedThreadId = threadId; });
        self->m_services.announcer.announce(activityPageOpenFailure());
    });
}

void ActivityPageModel::stopMovingTurn(const ActivityTurn &turn)
{
    // The ids are copied because turn is a reference that may not last through the await.
    startTaskNow([self = QPointer<ActivityPageModel>(this), threadId = turn.threadId,
                     turnId = turn.turnId](CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        ActivityModel &model = *self->m_model;
        // The turn may have no live session here yet, so it is brought back first. If there is
        // still none afterwards, nothing is stopped.
        co_await guarded(self, model.rehydrateTurn(threadId, turnId));
        if (!model.session(threadId, turnId))
            co_return;
        // stopTurn takes the thread alone, so the session check with the turn id is what ties the
        // stop to this row's turn.
        model.streaming().stopper().stopTurn(threadId);
    });
}

std::optional<QString> ActivityPageModel::unopenedThreadNotice(const QString &threadId) const
{
    // An empty optional equals no string, so no row gets the notice while nothing is recorded.
    if (m_state.unopenedThreadId == threadId)
        return activityPageOpenFailure();
    return std::nullopt;
}

// Returns false without sending anything for an approval that isn't a key question.
QCoro::Task<bool> ActivityPageModel::sendKeyQuestionAnswer(AlongsideApproval approval, QString text)
{
    const auto *source = std::get_if<AlongsideApprovalKeyQuestionSource>(&approval.source);
    if (!source)
        co_return false;
    const QPointer<KeyQuestionStore> store(&m_services.keyQuestions);
    const QString questionId = source->id;
    std::optional<QString> written = std::move(text);
    co_return co_await store->answer(questionId, std::nullopt, written, AnalyticsEntryPoint::inlineContent);
}

KeyQuestionAnswerSubmission::Send ActivityPageModel::keyQuestionSend(AlongsideApproval approval)
{
    // The approval is copied on each call and not moved out, so the sheet can send again after a
    // failed attempt.
    return [model = QPointer<ActivityPageModel>(this), approval = std::move(approval)](QString text) {
        return activityPageSendAnswer(model, approval, std::move(text));
    };
}

bool ActivityPageModel::isKeyQuestionStillWaiting(const AlongsideApproval &approval) const
{
    const auto *source = std::get_if<AlongsideApprovalKeyQuestionSource>(&approval.source);
    if (!source)
        return false;
    // Reads the store's current list, so a question answered elsewhere stops counting as waiting
    // once the store drops it.
    const QList<KeyQuestion> unanswered = m_services.keyQuestions.unansweredQuestions();
    return std::any_of(unanswered.cbegin(), unanswered.cend(),
        [&source](const KeyQuestion &question) { return question.id == source->id; });
}

void ActivityPageModel::closeKeyQuestionSheet()
{
    updateState([](ActivityPageState &state) { state.writingKeyQuestion.reset(); });
}

} // namespace quorell
