/*
 * Makes the memory screen of a wyrle and keeps its title data current. The pane maker looks up the
 * account's model and the chosen wyrle each time it runs, then builds the view over callbacks that
 * read and save through the API. A save also drops the cached wyrle lists.
 */
#include "app/root/MemoryPagesPaneAssembly.h"

#include "api/wyrles/WyrlesAPI.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleService.h"
#include "ui/memory/MemoryPagesView.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <utility>

namespace quorell {

namespace {

QCoro::Task<void> memoryPaneWriteInstructions(QString wyrleId, QString text, std::optional<QString> userId,
    APIClient &api, WyrleService &wyrles)
{
    // Only the instruction text is set in the request. The strings are taken by value because they
    // must live in the coroutine's frame until the request is sent.
    WyrlesAPI::UpdateWyrleRequest body;
    body.modelContext = std::move(text);
    // The cache is dropped after the save has succeeded; if the update throws, the next line is
    // not reached and the lists stay.
    co_await WyrlesAPI::updateWyrle(std::move(wyrleId), std::move(body), std::move(userId), api);
    // Every cached list still holds the old text.
    wyrles.invalidateCache();
}

MemoryPagesDependencies memoryPaneDependencies(const MemoryPagesPaneServices &s, MemoryPagesModel &model)
{
    // The lambdas bind to the objects that s refers to, not to s itself, so they stay valid after
    // s is gone.
    return {
        .model = model,
        .analytics = s.analytics,
        .announcer = s.announcer,
        .notifications = s.notifications,
        .account = s.account,
        .readWyrle =
            [&api = s.api](QString wyrleId, std::optional<QString> userId, CancellationToken token) {
                return WyrlesAPI::readWyrle(std::move(wyrleId), std::move(userId), api, std::move(token));
            },
        .writeInstructions =
            [&api = s.api, &wyrles = s.wyrles](QString wyrleId, QString text, std::optional<QString> userId) {
                return memoryPaneWriteInstructions(std::move(wyrleId), std::move(text), std::move(userId), api, wyrles);
            },
        .noteWyrleSaved = [&workspace = s.workspace] { workspace.noteWyrleSavedElsewhere(); },
    };
}

} // namespace

MemoryPagesView *makeMemoryPagesView(const MemoryPagesPaneServices &services, MemoryPagesModel &model,
    const Wyrle &wyrle, QWidget *parent)
{
    return new MemoryPagesView(memoryPaneDependencies(services, model), wyrle.id, wyrle.name, wyrle.isDefault, parent);
}

ShellPaneFactory::Make makeMemoryPagesPane(MemoryPagesPaneServices services)
{
    return [services = std::move(services)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        const OptionalRef<MemoryPagesModel> model = services.accountMemoryPages();
        if (!model || !choice.wyrle)
            return nullptr;
        // The pane's identity holds the wyrle; only its name can change while it shows.
        const Wyrle wyrle = *choice.wyrle;
        MemoryPagesView *view = makeMemoryPagesView(services, *model, wyrle, parent);
        // With the view as context, the connection ends when the view is deleted. The id check
        // matters when the content moves on: a pane made for wyrle A ignores a change to B, but
        // takes a new name for A.
        QObject::connect(&content, &ShellContentModel::changed, view, [view, &content](ShellContentModel::Field) {
            const std::optional<Wyrle> shown = content.choice().wyrle;
            MemoryPagesViewState &state = view->state();
            if (shown && shown->id == state.wyrleId())
                state.setWyrle(shown->id, shown->name, shown->isDefault);
        });
        return view;
    };
}

} // namespace quorell
