#include "app/root/MobileChatsPagesAssembly.h"

#include "models/chat/ChatMessage.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtCore/QPointer>

#include <memory>
#include <utility>

namespace quorell {

namespace {

// The thread's screen with the tab's agents, its composer focused when the
// thread was opened to type in; the asset it reveals is the tab's pushed
// one, written only while the push it was made for is current.
MobileChatsPageFactory::Make mobileThreadPage(HomeController &home,
    std::shared_ptr<const ThreadScreenServices> services)
{
    return [&home, services](const MobileChatsStackPage &page, MobileChatsRootModel &model,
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
            .roles = model.wyrleRoles(),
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
        return makeThreadScreenView(home, *services, std::move(inputs),
            [owner, thread, wyrleId](const QList<ChatMessage> &messages) {
                if (owner)
                    owner->notePersistedMessages(thread, wyrleId, messages);
            },
            parent);
    };
}

} // namespace

void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, ThreadScreenServices threadScreens)
{
    pages.thread = mobileThreadPage(home, std::make_shared<const ThreadScreenServices>(std::move(threadScreens)));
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
