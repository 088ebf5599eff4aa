/*
 * Turns a page of the chats stack into the title and the map of values its screen is given.
 * mobileChatsPageArguments() works on a copy of the page and picks the wyrle by page kind: the
 * selected one, the one the page carries, or the one the asset names. Place, path and asset pages
 * go on to helpers, and the other kinds are built in the switch itself. The helpers for places and
 * paths rely on the wyrle having been filled in before, while the asset helper looks it up.
 */
#include "viewmodels/mobile/MobileChatsPageArguments.h"

#include "base/json/RawValue.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>

namespace quorell {

namespace {

// Absent text becomes an invalid QVariant, not an empty string, so the key stays in the map and a
// missing id can be told from an empty one.
QVariant mobilePageOptional(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The entries most wyrle pages start from. Callers insert their own on top, and a repeated key
// would replace the entry made here.
QVariantMap mobilePageWyrleGiven(const Wyrle &wyrle)
{
    return {{QStringLiteral("wyrleId"), wyrle.id}, {QStringLiteral("wyrleName"), wyrle.name},
        {QStringLiteral("isDefaultWyrle"), wyrle.isDefault}};
}

// Expects page.place to be set, since the switch dereferences it; the caller comes here only for
// Kind::place.
std::optional<MobileChatsPageArguments> mobilePlaceArguments(const MobileChatsRootModel &root,
    MobileChatsStackPage page)
{
    const MobileChatsViewModel &chats = root.viewModel();
    // The AI connections are the account's, not a wyrle's.
    if (page.place == MobileWyrlePlace::providerKeys)
        return MobileChatsPageArguments{.page = std::move(page), .title = QStringLiteral("AI connections")};
    // Has to come after the provider keys case, or that page would show nothing while no wyrle is
    // selected.
    if (!page.wyrle)
        return std::nullopt;
    // Copied out because page is moved into arguments below; from then on the place is read
    // through arguments.page as well.
    const Wyrle wyrle = *page.wyrle;
    const MobileChatsPushed &pushed = chats.navigation().pushed();
    MobileChatsPageArguments arguments{.page = std::move(page), .given = mobilePageWyrleGiven(wyrle)};
    QVariantMap &given = arguments.given;
    // The same counter that the held bindings of MobileChatsPagesModel pass to setPushed() with
    // their writes.
    given.insert(QStringLiteral("pushedGeneration"), chats.navigation().pushedGeneration());
    switch (*arguments.page.place) {
    case MobileWyrlePlace::tasks:
        arguments.title = QStringLiteral("Tasks");
        given.insert(QStringLiteral("taskId"), mobilePageOptional(pushed.taskId));
        given.insert(QStringLiteral("newTaskRequested"), false);
        break;
    case MobileWyrlePlace::assets:
        arguments.title = QStringLiteral("Assets");
        given.insert(QStringLiteral("isSharedWyrle"), wyrle.wyrleType == WyrleType::shared);
        given.insert(QStringLiteral("assetId"), mobilePageOptional(pushed.assetId));
        break;
    case MobileWyrlePlace::connectedApps:
        arguments.title = QStringLiteral("Connections");
        break;
    // No title is set, so the screen keeps its own.
    case MobileWyrlePlace::automations:
        given.insert(QStringLiteral("automationId"), mobilePageOptional(pushed.automationId));
        break;
    // People need nothing beyond the wyrle entries and the generation. Provider keys returned
    // above and cannot get here.
    case MobileWyrlePlace::people:
    case MobileWyrlePlace::providerKeys:
        break;
    }
    return arguments;
}

std::optional<MobileChatsPageArguments> mobilePathArguments(MobileChatsStackPage page)
{
    // Expects page.route to be set. The copy stays usable whatever happens to page.
    const PathRoute route = *page.route;
    // The app's settings are no wyrle's.
    if (route.pane() || route.kind() == PathRoute::Kind::settingsList)
        return MobileChatsPageArguments{.page = std::move(page)};
    // Even the agent form, which needs only the role, waits for a wyrle.
    if (!page.wyrle)
        return std::nullopt;
    // page is copied, not moved: the initialisers run in order, so a move would leave page.wyrle
    // moved from before the given entries read it.
    MobileChatsPageArguments arguments{.page = page, .given = mobilePageWyrleGiven(*page.wyrle)};
    switch (route.kind()) {
    case PathRoute::Kind::editAgent:
        arguments.given.insert(QStringLiteral("mode"), QStringLiteral("edit"));
        // A route without a role id gives an empty string, so the key is present in either case.
        arguments.given.insert(QStringLiteral("roleId"), route.roleId().value_or(QString()));
        break;
    case PathRoute::Kind::addAgent:
        arguments.given.insert(QStringLiteral("mode"), QStringLiteral("add"));
        break;
    case PathRoute::Kind::member:
        // A member with the user id "u1" gives the list ["u1"]; without a member the key is left
        // out instead of holding an empty list.
        if (const WyrleMember *member = route.memberPayload())
            arguments.given.insert(QStringLiteral("participantUserIds"), QStringList{member->userId});
        break;
    default:
        break;
    }
    return arguments;
}

std::optional<MobileChatsPageArguments> mobileAssetArguments(const MobileChatsRootModel &root,
    MobileChatsStackPage page)
{
    // The asset decides the wyrle here, not the selection, so an asset of another wyrle than the
    // selected one can be shown.
    if (!page.asset || !page.asset->wyrleId)
        return std::nullopt;
    // Copied because page is moved in the first initialiser below, while the later ones still read
    // the asset's ids.
    const Asset asset = *page.asset;
    const QList<Wyrle> &wyrles = root.viewModel().wyrles();
    const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(),
        [&asset](const Wyrle &wyrle) { return wyrle.id == *asset.wyrleId; });
    // Guards each use of found, which must not be dereferenced at the end of the list. For an
    // unlisted wyrle isDefaultWyrle is false and isSharedWyrle an invalid QVariant.
    const bool known = found != wyrles.cend();
    page.wyrle = known ? std::optional(*found) : std::nullopt;
    // An asset of a wyrle not listed yet: its kind is unknown, not personal.
    return MobileChatsPageArguments{
        .page = std::move(page),
        .title = QStringLiteral("Assets"),
        .given =
            {
                {QStringLiteral("wyrleId"), *asset.wyrleId},
                {QStringLiteral("isDefaultWyrle"), known && found->isDefault},
                {QStringLiteral("isSharedWyrle"), known ? QVariant(found->wyrleType == WyrleType::shared) : QVariant()},
                {QStringLiteral("initialAssetId"), asset.id},
                {QStringLiteral("initialAssetEntryPoint"), QString(json::rawValue(root.assetLinkEntryPoint()))},
                {QStringLiteral("targetGeneration"), root.assetNavigation().targetGeneration()},
            },
    };
}

} // namespace

std::optional<MobileChatsPageArguments> mobileChatsPageArguments(const MobileChatsRootModel &root,
    const MobileChatsStackPage &shown)
{
    using Kind = MobileChatsStackPage::Kind;
    const MobileChatsViewModel &chats = root.viewModel();
    MobileChatsStackPage page = shown;
    switch (page.kind) {
    case Kind::place:
        // Replaces whatever wyrle the page carried, even with none, so the page follows the
        // selection. Path, memory and thread pages do the same.
        page.wyrle = chats.selectedWyrle();
        return mobilePlaceArguments(root, std::move(page));
    case Kind::path:
        page.wyrle = chats.selectedWyrle();
        return mobilePathArguments(std::move(page));
    case Kind::asset:
        return mobileAssetArguments(root, std::move(page));
    case Kind::wyrleSettings:
    case Kind::settingsMemory:
        // The settings' own wyrle, not the selected one.
        if (!page.wyrle)
            return std::nullopt;
        return MobileChatsPageArguments{.page = page, .given = mobilePageWyrleGiven(*page.wyrle)};
    case Kind::draft: {
        // Read when the screen is made: a thread created after the tab moved on opens nothing.
        if (!page.wyrle)
            return std::nullopt;
        MobileChatsPageArguments arguments{.page = page, .given = mobilePageWyrleGiven(*page.wyrle)};
        arguments.given.insert(QStringLiteral("draftNavigation"), chats.navigation().wyrleNavigationGeneration());
        // A set has no order, so the ids may come in a different sequence from one time to the
        // next.
        arguments.given.insert(QStringLiteral("participantUserIds"),
            QStringList(chats.navigation().draftParticipantUserIds().values()));
        return arguments;
    }
    case Kind::conversationAssets: {
        // The library of the conversation's wyrle; its screen gives the asset to open on.
        if (!page.wyrle)
            return std::nullopt;
        MobileChatsPageArguments arguments{.page = page,
            .title = QStringLiteral("Assets"),
            .given = mobilePageWyrleGiven(*page.wyrle)};
        QVariantMap &given = arguments.given;
        given.insert(QStringLiteral("isSharedWyrle"), page.wyrle->wyrleType == WyrleType::shared);
        given.insert(QStringLiteral("initialAssetEntryPoint"),
            QString(json::rawValue(AnalyticsEntryPoint::inlineContent)));
        given.insert(QStringLiteral("pushedGeneration"), chats.navigation().pushedGeneration());
        // The key exists only while an asset is pushed, unlike assetId on the assets place, which
        // is there with an invalid value.
        if (const std::optional<QString> &open = chats.navigation().pushed().assetId)
            given.insert(QStringLiteral("openAssetId"), *open);
        return arguments;
    }
    case Kind::memory:
        page.wyrle = chats.selectedWyrle();
        if (!page.wyrle)
            return std::nullopt;
        return MobileChatsPageArguments{.page = page, .given = mobilePageWyrleGiven(*page.wyrle)};
    case Kind::thread: {
        page.wyrle = chats.selectedWyrle();
        // Both are dereferenced below, so a selected wyrle without a thread shows nothing either.
        if (!page.wyrle || !page.thread)
            return std::nullopt;
        MobileChatsPageArguments arguments{.page = page, .given = mobilePageWyrleGiven(*page.wyrle)};
        QVariantMap &given = arguments.given;
        given.insert(QStringLiteral("threadId"), page.thread->id);
        given.insert(QStringLiteral("keepsTyping"), chats.navigation().opensTyping());
        given.insert(QStringLiteral("pushedGeneration"), chats.navigation().pushedGeneration());
        // Both permissions are answers from the moment the page is made; nothing here updates them
        // afterwards.
        given.insert(QStringLiteral("canCopyMarkdown"), root.pages().canCopyMarkdown(*page.thread, *page.wyrle));
        given.insert(QStringLiteral("canShareAsProposal"), root.pages().canShareAsProposal(*page.wyrle));
        return arguments;
    }
    }
    // Each case above returns, so this is reached only by a kind the switch does not name. Leaving
    // out a default lets the compiler warn when a new kind is added.
    return std::nullopt;
}

} // namespace quorell
