#include "app/root/MobileChatsPagesAssembly.h"

#include "app/root/ProposalThreadHostAssembly.h"
#include "base/notify/NotificationBus.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/SharedWyrles.h"
#include "models/workspace/User.h"
#include "services/proposals/SharedProposalStore.h"
#include "ui/mobile/MobileWyrleChatView.h"
#include "ui/proposals/SharedProposalThreadHost.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QPointer>

#include <memory>
#include <utility>

namespace quorell {

namespace {

// The agents a thread offers: in a shared wyrle only the signed-in
// person's own, none while nobody is signed in.
QList<Role> mobileThreadRoles(const MobileChatsRootModel &model, const Wyrle &wyrle)
{
    const auto &currentUser = model.dependencies().currentUser;
    const std::optional<User> user = currentUser ? currentUser() : std::nullopt;
    return visibleRoles(model.wyrleRoles(), wyrle, user ? std::optional(user->id) : std::nullopt);
}

// The bar's title over the proposals held, following them; none reads no
// proposal title.
MobileWyrleChatBarModel *mobileThreadBarModel(MobileChatsRootModel &model, SharedProposalStore *proposals,
    std::optional<Thread> thread)
{
    const QPointer<SharedProposalStore> store(proposals);
    auto *bar = new MobileWyrleChatBarModel(model.dependencies().notifications,
        [store](const QString &threadId) { return store ? store->proposalTitle(threadId) : std::nullopt; },
        std::move(thread));
    if (proposals)
        QObject::connect(proposals, &SharedProposalStore::changed, bar, &MobileWyrleChatBarModel::proposalsChanged);
    return bar;
}

// The bar's actions over the tab: the switcher, copying, and sharing only
// from a personal wyrle while a shared one exists to share into.
ConversationBar::Actions mobileThreadBarActions(MobileChatsRootModel &model, const Thread &thread,
    const Wyrle &wyrle)
{
    const QPointer<MobileChatsRootModel> owner(&model);
    ConversationBar::Actions actions{
        .onOpenSwitcher = [owner] {
            if (owner)
                owner->showWyrleSwitcher();
        },
        .onCopyMarkdown = [owner, thread, wyrle] {
            if (owner)
                owner->copyMarkdown(thread, wyrle, AnalyticsEntryPoint::toolbar);
        },
        .canCopyMarkdown = [owner, thread, wyrle] { return owner && owner->canCopyMarkdown(thread, wyrle); },
    };
    if (model.canShareAsProposal(wyrle)) {
        actions.onShareAsProposal = [owner, thread] {
            if (owner)
                owner->shareAsProposal(thread);
        };
    }
    return actions;
}

// The thread's screen: the conversation bar over the desktop's timeline,
// with the tab's agents, its composer focused when the thread was opened to
// type in; the asset it reveals is the tab's pushed one, written only while
// the push it was made for is current.
MobileChatsPageFactory::Make mobileThreadPage(HomeController &home,
    std::shared_ptr<const ThreadScreenServices> services, SharedProposalStore *proposals)
{
    const QPointer<SharedProposalStore> store(proposals);
    return [&home, services, store](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        if (!page.thread || !page.wyrle)
            return nullptr;
        const Thread thread = *page.thread;
        const QString wyrleId = page.wyrle->id;
        const QPointer<MobileChatsRootModel> owner(&model);
        const quint64 pushedGeneration = model.viewModel().pushedGeneration();
        EnhancedChatModel::Inputs inputs{
            .thread = thread,
            .wyrle = *page.wyrle,
            .roles = mobileThreadRoles(model, *page.wyrle),
            .autoFocusComposer = model.viewModel().opensTyping(),
            .assetToReveal = [owner]() -> std::optional<QString> {
                return owner ? owner->viewModel().pushed().assetId : std::nullopt;
            },
            .setAssetToReveal = [owner, pushedGeneration](const std::optional<QString> &assetId) {
                if (!owner)
                    return;
                MobileChatsPushed pushed = owner->viewModel().pushed();
                pushed.assetId = assetId;
                owner->setPushed(pushed, pushedGeneration);
            },
        };
        auto *screen = new MobileWyrleChatView(mobileThreadBarModel(model, store.data(), thread),
            mobileThreadBarActions(model, thread, *page.wyrle), parent);
        SharedProposalThreadHost *host = makeProposalThreadHost(home, *services, thread, *page.wyrle,
            [&home, services, owner, inputs = std::move(inputs), thread, wyrleId](QWidget *parent) -> QWidget * {
                EnhancedChatModel::Inputs now = inputs;
                if (owner)
                    now.roles = mobileThreadRoles(*owner, now.wyrle);
                EnhancedChatView *chat = makeThreadScreenView(home, *services, std::move(now),
                    [owner, thread, wyrleId](const QList<ChatMessage> &messages) {
                        if (owner)
                            owner->notePersistedMessages(thread, wyrleId, messages);
                    },
                    parent);
                if (!chat || !owner)
                    return chat;
                // The wyrle's agents may arrive after the screen.
                QObject::connect(owner.data(), &MobileChatsRootModel::changed, chat,
                    [chat, model = owner.data(), wyrle = inputs.wyrle](MobileChatsRootModel::Field field) {
                        if (field != MobileChatsRootModel::Field::wyrleRoles)
                            return;
                        EnhancedChatModel::Inputs next = chat->model().inputs();
                        next.roles = mobileThreadRoles(*model, wyrle);
                        chat->model().setInputs(std::move(next));
                    });
                return chat;
            },
            screen);
        if (!host->content()) {
            delete screen;
            return nullptr;
        }
        screen->setConversation(host);
        return screen;
    };
}

} // namespace

MobileWyrleChatView *makeMobileDraftChatScreen(MobileChatsRootModel &model, QWidget *parent)
{
    const QPointer<MobileChatsRootModel> owner(&model);
    auto *screen = new MobileWyrleChatView(new MobileWyrleChatBarModel(model.dependencies().notifications, {}, std::nullopt),
        {.onOpenSwitcher = [owner] {
            if (owner)
                owner->showWyrleSwitcher();
        }},
        parent);
    screen->setObjectName(QStringLiteral("MobileDraftWyrleChatView"));
    return screen;
}

void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, ThreadScreenServices threadScreens,
    const std::optional<ProposalComposerServices> &proposalComposer)
{
    pages.thread = mobileThreadPage(home, std::make_shared<const ThreadScreenServices>(std::move(threadScreens)),
        proposalComposer ? &proposalComposer->proposals : nullptr);
    if (proposalComposer) {
        pages.proposalComposer = [services = *proposalComposer](MobileChatsRootModel &model,
                                     QWidget *parent) -> QDialog * {
            const std::optional<ThreadActionTarget> &target = model.threadToShare();
            if (!target)
                return nullptr;
            return makeProposalComposerSheet(services, *target, filterSharedWyrles(model.viewModel().wyrles()),
                parent);
        };
    }
    pages.settingsPane = [](const MobileChatsStackPage &page, MobileChatsRootModel &, QWidget *parent) -> QWidget * {
        // The route's pane, asked for by no workspace tab.
        const std::optional<SettingsPane> pane = page.route ? page.route->pane() : std::nullopt;
        if (!pane)
            return nullptr;
        QWidget *shown = makeSettingsPaneView(*pane, std::nullopt, std::nullopt, parent);
        shown->setParent(parent);
        return shown;
    };
}

} // namespace quorell
