/*
 * Makes the functions that build the chats tab's overview, settings pane and draft conversation
 * pages. Each returned function first checks that it has what the page needs and gives null if
 * not. The overview and draft pages then work in a loop: the view gets a full set of inputs, its
 * callbacks hand the user's actions to the tab's model, and the model's change signals cause a
 * fresh set of inputs to be passed in. The settings pane is made once and follows nothing here.
 */
#include "ui/mobile/MobileChatsHostedPages.h"

#include "ui/mobile/MobileChatsOverviewLeadView.h"
#include "ui/settings/SettingsPaneView.h"
#include "viewmodels/mobile/MobileChatsOverviewInputs.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// The callbacks live in the view and might be called after the model is gone, so they hold it
// through a QPointer and check it at each call. The wyrle is captured by value and stays the one
// the page was made for.
WyrleOverviewView::Callbacks mobileOverviewCallbacks(MobileChatsRootModel &model, const Wyrle &wyrle)
{
    const QPointer<MobileChatsRootModel> owner(&model);
    // Turns a step that takes the model and a thread into a callback that takes the thread alone,
    // and does nothing once the model has been destroyed.
    const auto withOwner = [owner](auto step) {
        return [owner, step](const Thread &thread) {
            if (owner)
                step(*owner, thread);
        };
    };
    return {
        .onOpenThread = withOwner([](MobileChatsRootModel &m, const Thread &t) { m.openThreadFromOverview(t); }),
        .onCopyMarkdown = withOwner([wyrle](MobileChatsRootModel &m, const Thread &t) {
            m.copyMarkdown(t, wyrle, AnalyticsEntryPoint::overviewCard);
        }),
        .canCopyMarkdown = [owner, wyrle](const Thread &thread) {
            return owner && owner->canCopyMarkdown(thread, wyrle);
        },
        .onOpenTasks = [owner] {
            if (owner)
                owner->openPlace(MobileWyrlePlace::tasks, AnalyticsSurface::tasks, AnalyticsEntryPoint::overviewCard);
        },
        .onRetryThreads = [owner] {
            if (owner)
                owner->retryThreads();
        },
        .onAsk = [owner]() -> std::function<void(const Thread &)> {
            // Asking has two stages: this call begins the ask, and the function it returns
            // receives the thread later. With the model gone a function that does nothing is
            // returned, so the caller still has something it can call.
            if (owner)
                return owner->beginOverviewAsk();
            return [](const Thread &) {};
        },
        .onRename = withOwner([](MobileChatsRootModel &m, const Thread &t) { m.requestRename(t); }),
        // The row's one archive action toggles: an archived thread comes back.
        .onArchive = withOwner([](MobileChatsRootModel &m, const Thread &t) { m.setArchived(t, !t.isArchived); }),
        .onDelete = [owner](const ThreadActionTarget &target) {
            if (owner)
                owner->deleteThread(target);
        },
    };
}

// The fields of the tab that the overview's inputs read.
bool mobileOverviewReads(MobileChatsViewModel::Field field)
{
    using F = MobileChatsViewModel::Field;
    // Keep this list in step with what mobileOverviewInputs() reads from the view model. A field
    // left out would leave the page showing old data until one of the listed fields changes.
    switch (field) {
    case F::threads:
    case F::archivedThreads:
    case F::previousWyrleVisit:
    case F::isLoading:
    case F::threadsLoadFailed:
    case F::threadSearch:
        return true;
    default:
        return false;
    }
}

// When another wyrle is selected, the roles are empty and isLoadingRoles is true whatever the
// model's own loading state is. The view can thus tell agents that are not known yet from a wyrle
// that has none.
DraftWyrleChatView::Inputs mobileDraftInputs(const MobileChatsRootModel &model, const Wyrle &wyrle,
    QSet<QString> participants)
{
    // The tab's agents serve while they are the draft wyrle's; else they load.
    const bool selected = model.viewModel().selectedWyrleId() == wyrle.id;
    return {
        .wyrle = wyrle,
        .roles = selected ? model.wyrleRoles() : QList<Role>(),
        .isLoadingRoles = !selected || model.isLoadingWyrleRoles(),
        .participantUserIds = std::move(participants),
    };
}

} // namespace

MobileChatsPageFactory::MakeRoot mobileChatsOverviewPage(MobileChatsOverviewServices services)
{
    return [services = std::move(services)](MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        // The services are asked for anew for each page, so signing in or out between two pages is
        // noticed. An unset function counts as no services.
        std::optional<WyrleOverviewView::Services> made = services.services ? services.services() : std::nullopt;
        if (!selected || !made)
            return nullptr;
        // The page belongs to one wyrle; the root makes a new one for another.
        const Wyrle wyrle = *selected;
        // The services are moved into the view, which is why the null check has to come before
        // this and made is not read again.
        auto *view = new WyrleOverviewView(std::move(*made), mobileOverviewInputs(model, wyrle),
            mobileOverviewCallbacks(model, wyrle), new MobileChatsOverviewLeadView(model, wyrle), parent);
        view->setObjectName(QStringLiteral("WyrleOverviewView"));
        const auto follow = [view, &model, wyrle] { view->setInputs(mobileOverviewInputs(model, wyrle)); };
        // The view is the context object of both connections, so they end when the page is
        // deleted. Otherwise follow would call into a view that no longer exists.
        QObject::connect(&model.viewModel(), &MobileChatsViewModel::changed, view,
            [follow](MobileChatsViewModel::Field field) {
            if (mobileOverviewReads(field))
                follow();
        });
        // The agents' fields are reported by the root model and not by its view model, hence the
        // second connection.
        QObject::connect(&model, &MobileChatsRootModel::changed, view, [follow](MobileChatsRootModel::Field field) {
            if (field == MobileChatsRootModel::Field::wyrleRoles || field == MobileChatsRootModel::Field::isLoadingWyrleRoles)
                follow();
        });
        if (services.followSources)
            services.followSources(view->model());
        return view;
    };
}

MobileChatsPageFactory::Make mobileChatsSettingsPanePage()
{
    return [](const MobileChatsStackPage &page, MobileChatsRootModel &, QWidget *parent) -> QWidget * {
        // A page without a route, or whose route names no pane, gives no page.
        const std::optional<SettingsPane> pane = page.route ? page.route->pane() : std::nullopt;
        if (!pane)
            return nullptr;
        QWidget *shown = makeSettingsPaneView(*pane, std::nullopt, std::nullopt, parent);
        // Has no effect if the pane already has this parent.
        shown->setParent(parent);
        return shown;
    };
}

MobileChatsPageFactory::Make mobileChatsDraftPage(std::function<std::optional<DraftWyrleChatView::Services>()> services)
{
    return [services = std::move(services)](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        std::optional<DraftWyrleChatView::Services> made = services ? services() : std::nullopt;
        if (!made || !page.wyrle)
            return nullptr;
        const Wyrle wyrle = *page.wyrle;
        const QPointer<MobileChatsRootModel> owner(&model);
        // Points into the page's route, so it is good only during this call. The closures below
        // copy what they keep: the user id, the route, or just whether there was a member.
        const WyrleMember *member = page.route ? page.route->memberPayload() : nullptr;
        DraftWyrleChatView::Callbacks callbacks;
        std::function<QSet<QString>()> participants;
        if (member) {
            // A member's conversation: its people are fixed, and its thread takes the route off the path.
            participants = [ids = QSet<QString>{member->userId}] { return ids; };
            // The people of a member's conversation are fixed, so an edit reported by the view
            // changes nothing in the model.
            callbacks.onParticipantUserIdsChange = [](const QSet<QString> &) {};
            callbacks.onThreadCreated = [owner, route = *page.route](const Thread &) {
                if (owner)
                    owner->memberThreadCreated(route);
            };
        } else {
            // For the tab's own draft the people are read from the view model at each refresh. The
            // view's edits go the other way, through the callback below.
            participants = [&model] { return model.viewModel().draftParticipantUserIds(); };
            callbacks.onParticipantUserIdsChange = [owner](const QSet<QString> &ids) {
                if (owner)
                    owner->draftParticipantsChanged(ids);
            };
            // Read when the screen is made: a thread created after the tab moved on opens nothing.
            callbacks.onThreadCreated = [owner, draftNavigation = model.viewModel().wyrleNavigationGeneration()](
                                            const Thread &thread) {
                // The number passed on is the one captured with the page. If the page was made at
                // generation 4 and the tab now stands at 5, the model still receives 4 and can
                // tell that the two differ.
                if (owner)
                    owner->draftThreadCreated(thread, draftNavigation);
            };
        }
        auto *view = new DraftWyrleChatView(std::move(*made), mobileDraftInputs(model, wyrle, participants()),
            std::move(callbacks), parent);
        const auto follow = [view, &model, wyrle, participants] {
            view->setInputs(mobileDraftInputs(model, wyrle, participants()));
        };
        QObject::connect(&model.viewModel(), &MobileChatsViewModel::changed, view,
            [follow, fixed = member != nullptr](MobileChatsViewModel::Field field) {
            // A member's page skips this: its participants never differ, so a change to the tab's
            // draft is no concern of it.
            if (!fixed && field == MobileChatsViewModel::Field::draftParticipantUserIds)
                follow();
        });
        // Agents matter to both kinds of conversation, so this connection does not look at fixed.
        QObject::connect(&model, &MobileChatsRootModel::changed, view, [follow](MobileChatsRootModel::Field field) {
            if (field == MobileChatsRootModel::Field::wyrleRoles || field == MobileChatsRootModel::Field::isLoadingWyrleRoles)
                follow();
        });
        view->setObjectName(QStringLiteral("MobileDraftWyrleChatView"));
        return view;
    };
}

} // namespace quorell
