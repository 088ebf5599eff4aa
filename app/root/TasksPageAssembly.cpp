/*
 * Makes tasks pages for one account. The returned maker keeps the services and, for each page,
 * builds a model from the page's inputs and then a view over that model. The view gets factories
 * for its list and board, and the model gets factories for its mention stores, so these are made
 * when asked for and not up front.
 */
#include "app/root/TasksPageAssembly.h"

#include "models/navigation/DeepLinkTarget.h"
#include "services/streaming/ChatStreamingManager.h"
#include "ui/tasks/TaskBoardPage.h"
#include "ui/tasks/TaskListContent.h"
#include "ui/tasks/TasksView.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <utility>

namespace quorell {

TasksPageMaker tasksPageMaker(TasksPageServices services)
{
    // The maker can be called many times, so each page copies from s or refers to its objects, and
    // only inputs, which belongs to one call, is moved.
    return [s = std::move(services)](TasksPageInputs inputs, QWidget *parent) -> TasksView * {
        // The lambdas that the model keeps capture these objects and not s, which goes away with
        // the maker.
        APIClient &api = s.api;
        AccessibilityAnnouncer &announcer = s.announcer;
        auto *model = new TasksPageModel(std::move(inputs),
            {
                .tasks = TasksViewModel::liveDependencies(s.tasks),
                .slackMentions =
                    [&api, &announcer, accountId = s.accountId](std::optional<QString> wyrleId) {
                        // The loader and the answerer are made anew for each request, and a
                        // missing wyrle id is handed on as it is.
                        return SlackMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                            .accountId = accountId,
                            .loader = SlackMentionsStore::apiLoader(api),
                            .answerer = SlackMentionsStore::apiAnswerer(api),
                            .announcer = announcer};
                    },
                .taskMentions =
                    [&api, &announcer, accountId = s.accountId](std::optional<QString> wyrleId) {
                        return TaskMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                            .accountId = accountId,
                            .loader = TaskMentionsStore::apiLoader(api),
                            .answerer = TaskMentionsStore::apiAnswerer(api),
                            .announcer = announcer};
                    },
                .bus = s.bus,
                .openRequests = s.openRequests,
                .sort = s.sort,
                .analytics = s.analytics,
                .announcer = s.announcer,
                .observeStreaming =
                    [&streaming = s.tasks.streaming](QObject &context, std::function<void()> onChange) {
                        // Two signals share one callback, so it is copied into this connection and
                        // moved only into the second. Moving it here would leave the second with
                        // an empty function, which throws when called. Both connections end with
                        // context.
                        QObject::connect(&streaming, &ChatStreamingManager::changed, &context,
                            [onChange] { onChange(); });
                        QObject::connect(&streaming, &ChatStreamingManager::sessionChanged, &context,
                            [onChange = std::move(onChange)] { onChange(); });
                    },
                .addConnectionLink = []() -> std::optional<QString> {
                    const std::optional<QUrl> link = DeepLinkTarget::addProviderKeyURL(std::nullopt);
                    return link ? std::optional(link->toString()) : std::nullopt;
                },
                .handleDeepLink = s.handleDeepLink,
            });
        // The list and board factories capture only the clock; the page model and the parent
        // widget come with each call.
        Clock &clock = s.tasks.clock;
        return new TasksView(model,
            {
                .makeList = [&clock](TasksPageModel &page, QWidget *in) -> QWidget * {
                    return new TaskListContent(page, clock, in);
                },
                .makeBoard = [&clock](TasksPageModel &page, QWidget *in) -> QWidget * {
                    return new TaskBoardPage(page, clock, in);
                },
                .slackMessage = SlackTaskMessageModel::live(s.tasks.tasks, s.accountId),
            },
            parent);
    };
}

} // namespace quorell
