#include "app/root/MobileChatsPagesAssembly.h"

#include "app/root/AssetLibraryPaneAssembly.h"
#include "app/root/ProposalThreadHostAssembly.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/SharedWyrles.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/threads/ThreadService.h"
#include "ui/assets/AssetLibraryView.h"
#include "ui/mobile/MobileWyrleChatView.h"
#include "ui/proposals/SharedProposalThreadHost.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/mobile/MobileChatsSwitcherModel.h"
#include "viewmodels/mobile/MobileDraftWyrleChatModel.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"
#include "viewmodels/mobile/MobileWyrleChatModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <memory>
#include <stdexcept>
#include <utility>

namespace quorell {

namespace {

// What the tab's conversation screens are made with, shared by their pages.
struct MobileConversationScreens
{
    HomeController &home;
    DraftThreadPaneServices composer;
    ThreadScreenServices threads;
    AssetLibraryPaneServices assetLibrary;
    // The thread screen made last: the asset library pushed over it opens
    // on the asset its timeline asked for.
    QPointer<MobileWyrleChatModel> current{};
};

// The bar's title over the proposals held, following them.
MobileWyrleChatBarModel *mobileConversationBarModel(MobileChatsRootModel &model, SharedProposalStore &proposals,
    std::optional<Thread> thread)
{
    const QPointer<SharedProposalStore> store(&proposals);
    auto *bar = new MobileWyrleChatBarModel(
        model.dependencies().notifications,
        [store](const QString &threadId) { return store ? store->proposalTitle(threadId) : std::nullopt; },
        std::move(thread));
    QObject::connect(&proposals, &SharedProposalStore::changed, bar, &MobileWyrleChatBarModel::proposalsChanged);
    return bar;
}

// Every conversation's bar goes back and opens the tab's switcher.
ConversationBar::Actions mobileConversationBarBasics(MobileChatsRootModel &model)
{
    const QPointer<MobileChatsRootModel> owner(&model);
    return {
        .onBack =
            [owner] {
                if (owner)
                    owner->popTopPage();
            },
        .onOpenSwitcher =
            [owner] {
                if (owner)
                    owner->switcher().showWyrleSwitcher();
            },
    };
}

// A thread's bar also copies, and shares only from a personal wyrle while
// a shared one exists to share into.
ConversationBar::Actions mobileThreadBarActions(MobileChatsRootModel &model, const Thread &thread, const Wyrle &wyrle)
{
    const QPointer<MobileChatsRootModel> owner(&model);
    ConversationBar::Actions actions = mobileConversationBarBasics(model);
    actions.onCopyMarkdown = [owner, thread, wyrle] {
        if (owner)
            owner->pages().copyMarkdown(thread, wyrle, AnalyticsEntryPoint::toolbar);
    };
    actions.canCopyMarkdown = [owner, thread, wyrle] { return owner && owner->pages().canCopyMarkdown(thread, wyrle); };
    if (model.pages().canShareAsProposal(wyrle)) {
        actions.onShareAsProposal = [owner, thread] {
            if (owner)
                owner->sheets().shareAsProposal(thread);
        };
    }
    return actions;
}

MobileWyrleChatModel::Dependencies mobileThreadScreenDependencies(const MobileChatsRootModel &model,
    const ThreadScreenServices &services)
{
    const MobileChatsRootModel::Dependencies &deps = model.dependencies();
    return {
        .notifications = deps.notifications,
        .analytics = deps.analytics,
        .loadRoles = deps.loadRoles,
        .fetchThread =
            [threads = services.accountThreads](QString threadId, CancellationToken token) {
                const OptionalRef<ThreadService> service = threads ? threads() : OptionalRef<ThreadService>();
                if (!service)
                    throw std::runtime_error("Not signed in.");
                return service->fetchThread(std::move(threadId), std::nullopt, std::move(token));
            },
        .backendUser = services.backendUser,
        .printLine = deps.printLine,
    };
}

// The timeline's inputs from the thread screen's state; the callbacks hold
// the screen's model weakly, as the timeline may outlive it by a little.
EnhancedChatModel::Inputs mobileThreadChatInputs(MobileWyrleChatModel &screen)
{
    const QPointer<MobileWyrleChatModel> model(&screen);
    return {
        .thread = screen.activeThread(),
        .wyrle = screen.inputs().wyrle,
        .roles = screen.visibleRoles(),
        .autoFocusComposer = screen.autoFocusComposer(),
        .onOpenTab =
            [model](const WorkspaceTab &tab) {
                if (model)
                    model->openTab(tab);
            },
        .assetToReveal = [model] { return model ? model->assetToReveal() : std::nullopt; },
        .setAssetToReveal =
            [model](const std::optional<QString> &assetId) {
                if (model)
                    model->setAssetToReveal(assetId);
            },
    };
}

// The thread screen's chat: the desktop's timeline over the screen's state,
// following its refreshed thread and its agents; null while nobody is
// signed in. The one place it is made, for whatever hosts it.
EnhancedChatView *mobileThreadChat(HomeController &home, const ThreadScreenServices &services,
    MobileWyrleChatModel &screen, std::function<void(const QList<ChatMessage> &)> onPersistedMessages, QWidget *parent)
{
    EnhancedChatView *chat =
        makeThreadScreenView(home, services, mobileThreadChatInputs(screen), std::move(onPersistedMessages), parent);
    if (!chat)
        return nullptr;
    QObject::connect(&screen, &MobileWyrleChatModel::changed, chat, [chat, &screen](MobileWyrleChatModel::Field field) {
        if (field == MobileWyrleChatModel::Field::activeThread || field == MobileWyrleChatModel::Field::roles)
            chat->model().setInputs(mobileThreadChatInputs(screen));
    });
    return chat;
}

// Puts a thread into the screen below its bar: the thread screen's model,
// loading while the screen is on it, and its chat. False while nobody is
// signed in.
bool hostMobileThread(const std::shared_ptr<MobileConversationScreens> &screens, MobileChatsRootModel &root,
    MobileWyrleChatView &screen, MobileWyrleChatModel::Inputs inputs,
    std::function<void(const QList<ChatMessage> &)> onPersistedMessages)
{
    auto *model =
        new MobileWyrleChatModel(std::move(inputs), mobileThreadScreenDependencies(root, screens->threads), &screen);
    const QPointer<MobileWyrleChatModel> state(model);
    // A proposal's thread shows its card in place of the conversation,
    // which the host builds only when it is to show.
    SharedProposalThreadHost *host = makeProposalThreadHost(
        screens->home, screens->threads, model->activeThread(), model->inputs().wyrle,
        [screens, state, onPersistedMessages = std::move(onPersistedMessages)](QWidget *parent) -> QWidget * {
            if (!state)
                return nullptr;
            return mobileThreadChat(screens->home, screens->threads, *state, onPersistedMessages, parent);
        },
        &screen);
    if (!host->content()) {
        delete host;
        delete model;
        return false;
    }
    // It goes with the host it stands behind.
    model->setParent(host);
    screens->current = model;
    QObject::connect(&screen, &MobileWyrleChatView::appeared, model, &MobileWyrleChatModel::shown);
    QObject::connect(&screen, &MobileWyrleChatView::disappeared, model, &MobileWyrleChatModel::hidden);
    QObject::connect(&root, &MobileChatsRootModel::conversationAssetsClosing, model,
        [model] { model->setShowsAssets(false); });
    if (MobileWyrleChatBarModel *bar = screen.barModel()) {
        QObject::connect(model, &MobileWyrleChatModel::changed, bar, [bar, model](MobileWyrleChatModel::Field field) {
            if (field == MobileWyrleChatModel::Field::activeThread)
                bar->setThread(model->activeThread());
        });
    }
    screen.setConversation(host);
    if (screen.isVisible())
        model->shown();
    return true;
}

// The thread's screen as the tab opened it: its composer focused when the
// thread was opened to type in, its messages noted for the tab's copy.
MobileChatsPageFactory::Make mobileThreadPage(std::shared_ptr<MobileConversationScreens> screens,
    SharedProposalStore &proposals)
{
    return [screens, &proposals](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        if (!page.thread || !page.wyrle)
            return nullptr;
        const Thread thread = *page.thread;
        const QString wyrleId = page.wyrle->id;
        const QPointer<MobileChatsRootModel> owner(&model);
        auto *screen = new MobileWyrleChatView(mobileConversationBarModel(model, proposals, thread),
            mobileThreadBarActions(model, thread, *page.wyrle), parent);
        const bool hosted = hostMobileThread(screens, model, *screen,
            {
                .thread = thread,
                .wyrle = *page.wyrle,
                .keepsTyping = model.viewModel().navigation().opensTyping(),
                .heldShowsAssets = model.pages().heldShowsAssets(),
                .heldOpenAssetId = model.pages().heldOpenAssetId(),
            },
            [owner, thread, wyrleId](const QList<ChatMessage> &messages) {
                if (owner)
                    owner->pages().notePersistedMessages(thread, wyrleId, messages);
            });
        if (!hosted) {
            delete screen;
            return nullptr;
        }
        return screen;
    };
}

DraftWyrleChatView::Inputs mobileDraftInputs(const MobileDraftWyrleChatModel &draft)
{
    return {
        .wyrle = draft.wyrle(),
        .roles = draft.roles(),
        .isLoadingRoles = draft.isLoadingRoles(),
        .participantUserIds = draft.localParticipantUserIds(),
    };
}

// The new thread's screen: the draft composer under a bar titled "New
// Thread", the toolbar's draft or a member's conversation. Once the
// composer created the thread the same screen shows it, composer focused,
// with the asset bindings the screen was given.
MobileChatsPageFactory::Make mobileDraftPage(std::shared_ptr<MobileConversationScreens> screens)
{
    return [screens](const MobileChatsStackPage &page, MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        const DraftThreadPaneServices &composer = screens->composer;
        const OptionalRef<const MessageBubbleServices> bubbles =
            composer.accountBubbles ? composer.accountBubbles() : OptionalRef<const MessageBubbleServices>();
        if (!bubbles)
            return nullptr;
        const QPointer<MobileChatsRootModel> owner(&model);
        const std::optional<PathRoute> memberRoute = page.route;
        const WyrleMember *member = memberRoute ? memberRoute->memberPayload() : nullptr;
        const Wyrle wyrle = page.wyrle ? *page.wyrle : model.viewModel().selectedWyrle().value_or(Wyrle{});
        // What the screen belongs to when it was built: a later draft is another screen.
        const quint64 draftNavigation = model.viewModel().navigation().wyrleNavigationGeneration();
        auto *screen =
            new MobileWyrleChatView(new MobileWyrleChatBarModel(model.dependencies().notifications, {}, std::nullopt),
                mobileConversationBarBasics(model), parent);
        screen->setObjectName(QStringLiteral("MobileDraftWyrleChatView"));

        auto *draft = new MobileDraftWyrleChatModel(
            {
                .wyrle = wyrle,
                .participantUserIds =
                    member ? QSet<QString>{member->userId} : model.viewModel().navigation().draftParticipantUserIds(),
                .onParticipantUserIdsChange =
                    [owner, memberRoute](const QSet<QString> &ids) {
                        if (owner && !memberRoute)
                            owner->pages().draftParticipantsChanged(ids);
                    },
                .onThreadCreated =
                    [owner, memberRoute, draftNavigation](const Thread &thread) {
                        if (!owner)
                            return;
                        if (memberRoute)
                            owner->pages().memberThreadCreated(*memberRoute);
                        else
                            owner->pages().draftThreadCreated(thread, draftNavigation);
                    },
            },
            {.loadRoles = model.dependencies().loadRoles, .printLine = model.dependencies().printLine}, screen);
        auto *view = new DraftWyrleChatView(draftThreadScreenServices(composer, *bubbles), mobileDraftInputs(*draft),
            {
                .onParticipantUserIdsChange =
                    [draft](const QSet<QString> &ids) { draft->participantUserIdsChanged(ids); },
                .onThreadCreated = [draft](const Thread &thread) { draft->threadCreated(thread); },
            },
            screen);
        // The draft's state goes with its composer.
        draft->setParent(view);
        screen->setConversation(view);
        QObject::connect(screen, &MobileWyrleChatView::appeared, draft, &MobileDraftWyrleChatModel::shown);
        QObject::connect(screen, &MobileWyrleChatView::disappeared, draft, &MobileDraftWyrleChatModel::hidden);

        const Binding<bool> heldShowsAssets = model.pages().heldShowsAssets();
        const Binding<std::optional<QString>> heldOpenAssetId = model.pages().heldOpenAssetId();
        QObject::connect(draft, &MobileDraftWyrleChatModel::changed, view,
            [screens, screen, view, draft, owner, wyrle, heldShowsAssets,
                heldOpenAssetId](MobileDraftWyrleChatModel::Field field) {
                using Field = MobileDraftWyrleChatModel::Field;
                if (field == Field::roles || field == Field::isLoadingRoles) {
                    view->setInputs(mobileDraftInputs(*draft));
                    return;
                }
                if (field != Field::createdThread || !owner || !draft->createdThread())
                    return;
                // Turns in place: the composer leaves once its creation has returned.
                screen->barModel()->setThread(draft->createdThread());
                hostMobileThread(screens, *owner, *screen,
                    {
                        .thread = *draft->createdThread(),
                        .wyrle = wyrle,
                        .keepsTyping = true,
                        .heldShowsAssets = heldShowsAssets,
                        .heldOpenAssetId = heldOpenAssetId,
                    },
                    {});
            });
        return screen;
    };
}

// The library a thread screen pushes over its conversation: the screen's
// wyrle, opening on the asset its timeline asked to show, its open asset
// held by the tab's pushed route; none once that screen has gone.
MobileChatsPageFactory::Make mobileConversationAssetsPage(std::shared_ptr<MobileConversationScreens> screens)
{
    return [screens](const MobileChatsStackPage &, MobileChatsRootModel &, QWidget *parent) -> QWidget * {
        MobileWyrleChatModel *screen = screens->current.data();
        if (!screen)
            return nullptr;
        const Wyrle &wyrle = screen->inputs().wyrle;
        const QPointer<MobileWyrleChatModel> revealing(screen);
        std::optional<AssetLibraryHeldOpenAsset> held;
        if (const std::optional<Binding<std::optional<QString>>> &binding = screen->inputs().heldOpenAssetId)
            held = AssetLibraryHeldOpenAsset{.read = binding->get, .write = binding->set};
        return makeAssetLibraryView(screens->assetLibrary,
            {
                .wyrleId = wyrle.id,
                .isDefaultWyrle = wyrle.isDefault,
                .isSharedWyrle = wyrle.wyrleType == WyrleType::shared,
                .heldOpenAsset = std::move(held),
                .initialAssetId = screen->assetToReveal(),
                .initialAssetEntryPoint = AnalyticsEntryPoint::inlineContent,
                .onInitialAssetRevealed =
                    [revealing](const QString &assetId) {
                        if (revealing)
                            revealing->initialAssetRevealed(assetId);
                    },
            },
            parent);
    };
}

} // namespace

MobileConversationPages mobileConversationPages(HomeController &home, const DraftThreadPaneServices &composer,
    ThreadScreenServices threadScreens, const ProposalComposerServices &proposalComposer,
    const AssetLibraryPaneServices &assetLibrary)
{
    auto screens = std::make_shared<MobileConversationScreens>(MobileConversationScreens{
        .home = home,
        .composer = composer,
        .threads = std::move(threadScreens),
        .assetLibrary = assetLibrary,
    });
    return {
        .thread = mobileThreadPage(screens, proposalComposer.proposals),
        .draftThread = mobileDraftPage(screens),
        .conversationAssets = mobileConversationAssetsPage(screens),
        .proposalComposer = [services = proposalComposer](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
            const std::optional<ThreadActionTarget> &target = model.sheets().threadToShare();
            if (!target)
                return nullptr;
            return makeProposalComposerSheet(services, *target, filterSharedWyrles(model.viewModel().wyrles()), parent);
        },
    };
}

} // namespace quorell
