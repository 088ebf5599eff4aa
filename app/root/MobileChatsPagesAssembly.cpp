#include "app/root/MobileChatsPagesAssembly.h"

#include "ui/mobile/MobileChatsHostedPages.h"

#include <memory>
#include <utility>

namespace quorell {

void hostMobileChatsPages(MobileChatsPageFactory &pages, MobileChatsPageServices services)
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
    pages.wyrleList = mobileChatsWyrleListPage(shared->composer.announcer);
    if (shared->makePeoplePage)
        pages.wyrlePeople = mobileChatsPeoplePage(shared->makePeoplePage);
    pages.settingsPane = mobileChatsSettingsPanePage();
    pages.draftThread = mobileChatsDraftPage([shared, bubbles]() -> std::optional<DraftWyrleChatView::Services> {
        const OptionalRef<const MessageBubbleServices> signedIn = bubbles();
        if (!signedIn)
            return std::nullopt;
        return draftThreadScreenServices(shared->composer, *signedIn);
    });
}

} // namespace quorell
