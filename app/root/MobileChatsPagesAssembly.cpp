#include "app/root/MobileChatsPagesAssembly.h"

#include "models/chat/ChatMessage.h"
#include "ui/mobile/MobileChatsHostedPages.h"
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
    std::shared_ptr<const MobileChatsPageServices> services)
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
        return makeThreadScreenView(home, services->threadScreens, std::move(inputs),
            [owner, thread, wyrleId](const QList<ChatMessage> &messages) {
                if (owner)
                    owner->notePersistedMessages(thread, wyrleId, messages);
            },
            parent);
    };
}

} // namespace

void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, MobileChatsPageServices services)
{
    // One copy the makers share: the overview's services keep references into it.
    const auto shared = std::make_shared<const MobileChatsPageServices>(std::move(services));
    const auto bubbles = [shared] {
        return shared->composer.accountBubbles ? shared->composer.accountBubbles()
                                               : OptionalRef<const MessageBubbleServices>();
    };
    pages.overview = mobileChatsOverviewPage({
        .services = [shared, bubbles]() -> std::optional<WyrleOverviewView::Services> {
            const OptionalRef<const MessageBubbleServices> signedIn = bubbles();
            if (!signedIn)
                return std::nullopt;
            return overviewPageServices(shared->composer, shared->overview, *signedIn);
        },
        .followSources = [shared](WyrleOverviewModel &page) {
            followOverviewSources(page, shared->composer, shared->overview);
        },
    });
    pages.settingsPane = mobileChatsSettingsPanePage();
    pages.thread = mobileThreadPage(home, shared);
    pages.draftThread = mobileChatsDraftPage([shared, bubbles]() -> std::optional<DraftWyrleChatView::Services> {
        const OptionalRef<const MessageBubbleServices> signedIn = bubbles();
        if (!signedIn)
            return std::nullopt;
        return draftThreadScreenServices(shared->composer, *signedIn);
    });
}

} // namespace quorell
