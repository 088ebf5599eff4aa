#pragma once

#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

namespace quorell {

// What a page over the chats tab's overview is shown with: the page with
// the wyrle its screen belongs to, its navigation title (none leaves the
// screen's own), and what the screen is given beyond its page, read from
// the tab's state when the page is made.
struct MobileChatsPageArguments
{
    MobileChatsStackPage page;
    QString title{};
    QVariantMap given{};
};

// None when the page needs the selected wyrle and none is selected, and for
// an asset of no wyrle: the page then shows nothing.
std::optional<MobileChatsPageArguments> mobileChatsPageArguments(const MobileChatsRootModel &root,
    const MobileChatsStackPage &page);

} // namespace quorell
