#include "ui/mobile/MobileChatsRootView.h"

#include "base/json/RawValue.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <algorithm>

namespace quorell {

namespace {

// What a page shows when what it needs is missing (no wyrle selected).
QWidget *mobileChatsEmptyPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("MobileChatsEmptyPage"));
    return page;
}

// How one destination's screen is titled, and what it is given beyond its
// page: set on the screen as properties, which the stand-ins of screens not
// built yet carry for all to read.
struct MobileChatsScreen
{
    // The page's navigation title; none leaves the screen's own.
    QString title{};
    QVariantMap given{};
};

// The factory's screen for the page, or an empty page when it has none or
// cannot make one (as while signed out).
QWidget *mobileChatsHost(const MobileChatsPageFactory::Make &make, const MobileChatsStackPage &page,
    MobileChatsRootModel &model, const MobileChatsScreen &screen, QWidget *parent)
{
    QWidget *shown = make ? make(page, model, parent) : nullptr;
    if (!shown)
        return mobileChatsEmptyPage(parent);
    for (auto it = screen.given.cbegin(); it != screen.given.cend(); ++it)
        shown->setProperty(it.key().toUtf8().constData(), it.value());
    if (!screen.title.isEmpty())
        shown->setWindowTitle(screen.title);
    return shown;
}

QVariant mobileChatsOptional(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantMap mobileChatsWyrleGiven(const Wyrle &wyrle)
{
    return {{QStringLiteral("wyrleId"), wyrle.id}, {QStringLiteral("wyrleName"), wyrle.name},
        {QStringLiteral("isDefaultWyrle"), wyrle.isDefault}};
}

MobileChatsStackPage mobileChatsPlacePage(MobileWyrlePlace place, std::optional<Wyrle> wyrle)
{
    MobileChatsStackPage page;
    page.kind = MobileChatsStackPage::Kind::place;
    page.place = place;
    page.wyrle = std::move(wyrle);
    return page;
}

MobileChatsStackPage mobileChatsPathPage(const PathRoute &route, std::optional<Wyrle> wyrle)
{
    MobileChatsStackPage page;
    page.kind = MobileChatsStackPage::Kind::path;
    page.route = route;
    page.wyrle = std::move(wyrle);
    return page;
}

MobileChatsStackPage mobileChatsWyrlePage(MobileChatsStackPage::Kind kind, const Wyrle &wyrle)
{
    MobileChatsStackPage page;
    page.kind = kind;
    page.wyrle = wyrle;
    return page;
}

} // namespace

QWidget *MobileChatsRootView::placeDestination(MobileWyrlePlace place)
{
    MobileChatsViewModel &chats = m_model->viewModel();
    const MobileChatsPageFactory &pages = m_deps.pages;
    // The AI connections are the account's, not a wyrle's.
    if (place == MobileWyrlePlace::providerKeys)
        return mobileChatsHost(pages.providerKeys, mobileChatsPlacePage(place, chats.selectedWyrle()), *m_model,
            {.title = QStringLiteral("AI connections")}, this);
    const std::optional<Wyrle> wyrle = chats.selectedWyrle();
    if (!wyrle)
        return mobileChatsEmptyPage(this);
    const MobileChatsStackPage page = mobileChatsPlacePage(place, wyrle);
    const MobileChatsPushed &pushed = chats.pushed();
    QVariantMap given = mobileChatsWyrleGiven(*wyrle);
    given.insert(QStringLiteral("pushedGeneration"), chats.pushedGeneration());
    switch (place) {
    case MobileWyrlePlace::tasks:
        given.insert(QStringLiteral("taskId"), mobileChatsOptional(pushed.taskId));
        given.insert(QStringLiteral("newTaskRequested"), false);
        return mobileChatsHost(pages.tasks, page, *m_model,
            {.title = QStringLiteral("Tasks"), .given = given}, this);
    case MobileWyrlePlace::people:
        return mobileChatsHost(pages.wyrlePeople, page, *m_model,
            {.given = given}, this);
    case MobileWyrlePlace::assets:
        given.insert(QStringLiteral("isSharedWyrle"), wyrle->wyrleType == WyrleType::shared);
        given.insert(QStringLiteral("assetId"), mobileChatsOptional(pushed.assetId));
        return mobileChatsHost(pages.assetLibrary, page, *m_model,
            {.title = QStringLiteral("Assets"), .given = given}, this);
    case MobileWyrlePlace::connectedApps:
        // Keyed by the wyrle: another wyrle's connections are a fresh page.
        given.insert(QStringLiteral("identity"), wyrle->id);
        return mobileChatsHost(pages.connectedApps, page, *m_model,
            {.title = QStringLiteral("Connections"), .given = given},
            this);
    case MobileWyrlePlace::automations:
        given.insert(QStringLiteral("automationId"), mobileChatsOptional(pushed.automationId));
        return mobileChatsHost(pages.scheduledTasks, page, *m_model,
            {.given = given},
            this);
    case MobileWyrlePlace::providerKeys:
        break;
    }
    return mobileChatsEmptyPage(this);
}

QWidget *MobileChatsRootView::pathDestination(const PathRoute &route)
{
    const MobileChatsPageFactory &pages = m_deps.pages;
    const std::optional<Wyrle> wyrle = m_model->viewModel().selectedWyrle();
    // The app's settings are no wyrle's.
    if (route.pane())
        return mobileChatsHost(pages.settingsPane, mobileChatsPathPage(route, wyrle), *m_model, {}, this);
    if (route.kind() == PathRoute::Kind::settingsList)
        return mobileChatsHost(pages.settingsList, mobileChatsPathPage(route, wyrle), *m_model,
            {}, this);
    // Even the agent form, which needs only the role, waits for a wyrle.
    if (!wyrle)
        return mobileChatsEmptyPage(this);
    const MobileChatsStackPage page = mobileChatsPathPage(route, wyrle);
    QVariantMap given = mobileChatsWyrleGiven(*wyrle);
    switch (route.kind()) {
    case PathRoute::Kind::agents:
        return mobileChatsHost(pages.agents, page, *m_model,
            {.given = given}, this);
    case PathRoute::Kind::editAgent:
        given.insert(QStringLiteral("mode"), QStringLiteral("edit"));
        given.insert(QStringLiteral("roleId"), route.roleId().value_or(QString()));
        return mobileChatsHost(pages.agentForm, page, *m_model,
            {.given = given}, this);
    case PathRoute::Kind::addAgent:
        given.insert(QStringLiteral("mode"), QStringLiteral("add"));
        return mobileChatsHost(pages.agentForm, page, *m_model,
            {.given = given}, this);
    case PathRoute::Kind::member: {
        const WyrleMember *member = route.memberPayload();
        given.insert(QStringLiteral("participantUserIds"), QStringList{member ? member->userId : QString()});
        return mobileChatsHost(pages.draftThread, page, *m_model,
            {.given = given},
            this);
    }
    case PathRoute::Kind::people:
        return mobileChatsHost(pages.wyrlePeople, page, *m_model,
            {.given = given}, this);
    case PathRoute::Kind::settingsList:
    case PathRoute::Kind::settingsPane:
        break;
    }
    return mobileChatsEmptyPage(this);
}

QWidget *MobileChatsRootView::assetDestination(const Asset &asset)
{
    if (!asset.wyrleId)
        return mobileChatsEmptyPage(this);
    const QList<Wyrle> &wyrles = m_model->viewModel().wyrles();
    const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(),
        [&asset](const Wyrle &wyrle) { return wyrle.id == *asset.wyrleId; });
    const bool known = found != wyrles.cend();
    MobileAssetNavigationModel &navigation = m_model->assetNavigation();
    MobileChatsStackPage page;
    page.kind = MobileChatsStackPage::Kind::asset;
    page.asset = asset;
    if (known)
        page.wyrle = *found;
    // An asset of a wyrle not listed yet: its kind is unknown, not personal.
    const QVariantMap given{
        {QStringLiteral("wyrleId"), *asset.wyrleId},
        {QStringLiteral("isDefaultWyrle"), known && found->isDefault},
        {QStringLiteral("isSharedWyrle"), known ? QVariant(found->wyrleType == WyrleType::shared) : QVariant()},
        {QStringLiteral("initialAssetId"), asset.id},
        {QStringLiteral("initialAssetEntryPoint"), QString(json::rawValue(m_model->assetLinkEntryPoint()))},
        {QStringLiteral("targetGeneration"), navigation.targetGeneration()},
    };
    return mobileChatsHost(m_deps.pages.assetLibrary, page, *m_model,
        {.title = QStringLiteral("Assets"), .given = given}, this);
}

QWidget *MobileChatsRootView::wyrleSettingsDestination(const Wyrle &wyrle)
{
    return mobileChatsHost(m_deps.pages.wyrleSettings,
        mobileChatsWyrlePage(MobileChatsStackPage::Kind::wyrleSettings, wyrle), *m_model,
        {.given = mobileChatsWyrleGiven(wyrle)},
        this);
}

QWidget *MobileChatsRootView::settingsMemoryDestination(const Wyrle &wyrle)
{
    // The memory of the wyrle whose settings these are, not the selected one.
    return mobileChatsHost(m_deps.pages.memoryPages,
        mobileChatsWyrlePage(MobileChatsStackPage::Kind::settingsMemory, wyrle), *m_model,
        {.given = mobileChatsWyrleGiven(wyrle)},
        this);
}

QWidget *MobileChatsRootView::threadDestination(const Thread &thread)
{
    MobileChatsViewModel &chats = m_model->viewModel();
    const std::optional<Wyrle> wyrle = chats.selectedWyrle();
    if (!wyrle)
        return mobileChatsEmptyPage(this);
    MobileChatsStackPage page;
    page.kind = MobileChatsStackPage::Kind::thread;
    page.thread = thread;
    page.wyrle = wyrle;
    QVariantMap given = mobileChatsWyrleGiven(*wyrle);
    given.insert(QStringLiteral("threadId"), thread.id);
    given.insert(QStringLiteral("keepsTyping"), chats.opensTyping());
    given.insert(QStringLiteral("pushedGeneration"), chats.pushedGeneration());
    given.insert(QStringLiteral("canCopyMarkdown"), m_model->canCopyMarkdown(thread, *wyrle));
    given.insert(QStringLiteral("canShareAsProposal"), m_model->canShareAsProposal(*wyrle));
    return mobileChatsHost(m_deps.pages.thread, page, *m_model,
        {.given = given},
        this);
}

QWidget *MobileChatsRootView::draftDestination(const Wyrle &wyrle)
{
    MobileChatsViewModel &chats = m_model->viewModel();
    QVariantMap given = mobileChatsWyrleGiven(wyrle);
    given.insert(QStringLiteral("draftNavigation"), chats.wyrleNavigationGeneration());
    given.insert(QStringLiteral("participantUserIds"), QStringList(chats.draftParticipantUserIds().values()));
    return mobileChatsHost(m_deps.pages.draftThread, mobileChatsWyrlePage(MobileChatsStackPage::Kind::draft, wyrle),
        *m_model,
        {.given = given},
        this);
}

QWidget *MobileChatsRootView::memoryDestination()
{
    const std::optional<Wyrle> wyrle = m_model->viewModel().selectedWyrle();
    if (!wyrle)
        return mobileChatsEmptyPage(this);
    return mobileChatsHost(m_deps.pages.memoryPages, mobileChatsWyrlePage(MobileChatsStackPage::Kind::memory, *wyrle),
        *m_model,
        {.given = mobileChatsWyrleGiven(*wyrle)},
        this);
}

QWidget *MobileChatsRootView::overviewRoot()
{
    // The selected wyrle's overview, else what stands in while the wyrles load.
    const MobileChatsPageFactory::MakeRoot &make =
        m_model->viewModel().selectedWyrle() ? m_deps.pages.overview : m_deps.pages.wyrleList;
    QWidget *shown = make ? make(*m_model, this) : nullptr;
    return shown ? shown : mobileChatsEmptyPage(this);
}

} // namespace quorell
