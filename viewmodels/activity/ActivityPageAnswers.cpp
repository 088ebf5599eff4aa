/*
 * Connects the answers of the waiting rows to the page, its activity model and its services, and
 * reloads a store whose load failed. An approval or a card action is wrapped in an operation on
 * AlongsideApprovalAnswers and handed to the model's answerApproval, whose outcome goes back to
 * ActivityAnswers. State changes and tab openings go back through the page. The callbacks hold
 * page and model by QPointer, because an answer can still be under way when either is destroyed.
 */
#include "viewmodels/activity/ActivityPageModel.h"

#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "viewmodels/activity/ActivityAnswers.h"
#include "viewmodels/activity/ActivityModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// A free coroutine with parameters by value: they live in its own frame, so the calling lambda may
// be gone before the answer arrives. With the model gone the outcome is discarded, not an error.
QCoro::Task<ApprovalAnswerOutcome> activityPageAnswerThroughModel(QPointer<ActivityModel> model,
    AlongsideApproval approval, ActivityModel::AnswerOperation operation)
{
    if (!model)
        co_return ApprovalAnswerOutcome::discarded;
    QCoro::Task<ApprovalAnswerOutcome> answering = model->answerApproval(std::move(approval), std::move(operation));
    co_return co_await std::move(answering);
}

// Finishes at once, without a reload, when the model has gone.
QCoro::Task<void> activityPageReloadModel(QPointer<ActivityModel> model)
{
    if (model)
        co_await model->reload();
}

// Starts the store's reload in a task of its own.
template <typename Store>
void activityPageRefreshStore(Store &store)
{
    // The store is checked inside the task body, since it can be destroyed between this call and
    // the later start.
    startTaskLater([guarded = QPointer<Store>(&store)](CancellationToken) -> QCoro::Task<void> {
        if (guarded)
            co_await guarded->refresh();
    });
}

// Over the page: its model, state, services and onOpenTab, each reached only
// while the page lives.
ActivityAnswers::Dependencies activityPageLiveAnswers(ActivityPageModel &page)
{
    const QPointer<ActivityPageModel> guarded(&page);
    const QPointer<ActivityModel> model(&page.model());
    const ActivityPageServices &services = page.services();
    return ActivityAnswers::Dependencies{
        .updateState =
            [guarded](const ActivityAnswers::StateChange &change) {
                if (guarded)
                    guarded->updateState(change);
            },
        .answer =
            [model](AlongsideApproval approval, bool approve) {
                // The operation copies the approval before the original is moved into the call
                // below. Built after that move, it would capture a moved-from value.
                ActivityModel::AnswerOperation operation = [approval, approve](AlongsideApprovalAnswers &answers) {
                    return answerFromActivity(answers, approval, approve);
                };
                return activityPageAnswerThroughModel(model, std::move(approval), std::move(operation));
            },
        .answerAction =
            [model](AlongsideApproval approval, ApprovalCardAction action) {
                // Same order as in answer above: copy into the operation first, then move.
                ActivityModel::AnswerOperation operation = [approval, action](AlongsideApprovalAnswers &answers) {
                    return answerFromActivity(answers, approval, action);
                };
                return activityPageAnswerThroughModel(model, std::move(approval), std::move(operation));
            },
        .reload = [model] { return activityPageReloadModel(model); },
        .acceptInvite = services.acceptInvite,
        .openJoinedWyrle = services.openJoinedWyrle,
        .openTab =
            [guarded](const WorkspaceTabType &tab, std::optional<AnalyticsEntryPoint> entryPoint) {
                // Calling an empty std::function throws, so the callback is tested along with the
                // page.
                if (guarded && guarded->onOpenTab())
                    guarded->onOpenTab()(tab, entryPoint);
            },
        .keyQuestions = services.keyQuestions,
        .analytics = services.analytics,
        .announcer = services.announcer,
    };
}

} // namespace

ActivityAnswers &ActivityPageModel::answers()
{
    // The child list serves as the cache, so there is no member to keep in step. The search stops
    // at direct children.
    if (auto *made = findChild<ActivityAnswers *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    // Parenting to the page makes the next call find this object and ties its deletion to the
    // page's.
    return *new ActivityAnswers(activityPageLiveAnswers(*this), this);
}

void ActivityPageModel::retryStore(ActivityStoreFailure failure)
{
    // Has no default case, so a compiler that checks enum switches can point out a newly added
    // store.
    switch (failure) {
    case ActivityStoreFailure::memoryProposals:
        activityPageRefreshStore(m_services.memoryProposals);
        return;
    case ActivityStoreFailure::slackDrafts:
        activityPageRefreshStore(m_services.slackDrafts);
        return;
    case ActivityStoreFailure::keyQuestions:
        activityPageRefreshStore(m_services.keyQuestions);
        return;
    }
}

} // namespace quorell
