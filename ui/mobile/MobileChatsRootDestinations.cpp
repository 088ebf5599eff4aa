/*
 * Turns a navigation request into the widget that shows it. Each destination method describes the
 * request as a MobileChatsStackPage, made of a kind and the value that goes with it, picks a maker
 * from the page factory in m_deps, and hands both to mobileChatsHost. That helper works out the
 * page's arguments, makes the screen and applies title and properties. The root takes a shorter
 * way, with a maker that needs no page. Whatever fails on the way, the caller gets a widget and
 * not null, so it can go straight into the stack.
 */
#include "ui/mobile/MobileChatsRootView.h"

#include "viewmodels/mobile/MobileChatsPageArguments.h"

namespace quorell {

namespace {

// What a page shows when what it needs is missing (no wyrle selected).
QWidget *mobileChatsEmptyPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("MobileChatsEmptyPage"));
    return page;
}

// The factory's screen for the page, titled, and carrying what it is given
// beyond its page as properties; an empty page when the page shows nothing
// or the factory cannot make the screen (as while signed out).
QWidget *mobileChatsHost(const MobileChatsPageFactory::Make &make, const MobileChatsStackPage &page,
    MobileChatsRootModel &model, QWidget *parent)
{
    // Resolved before the maker is called: a page without arguments never reaches the factory.
    const std::optional<MobileChatsPageArguments> arguments = mobileChatsPageArguments(model, page);
    QWidget *shown = arguments ? make(arguments->page, model, parent) : nullptr;
    if (!shown)
        return mobileChatsEmptyPage(parent);
    // Past the check above, arguments is known to hold a value, because shown can be non-null only
    // if it did.
    for (auto it = arguments->given.cbegin(); it != arguments->given.cend(); ++it)
        shown->setProperty(it.key().toUtf8().constData(), it.value());
    // With no title given, one that the screen has set for itself stays.
    if (!arguments->title.isEmpty())
        shown->setWindowTitle(arguments->title);
    return shown;
}

// Sets the kind alone. The caller must fill the field that belongs to it, because
// MobileChatsRootView::destination later picks the field to dereference by the kind.
MobileChatsStackPage mobileChatsPage(MobileChatsStackPage::Kind kind)
{
    MobileChatsStackPage page;
    page.kind = kind;
    return page;
}

} // namespace

QWidget *MobileChatsRootView::placeDestination(MobileWyrlePlace place)
{
    // The maker is picked by place below, but the place also has to travel in the page, since
    // mobileChatsHost derives the arguments from the page and not from the maker.
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::place);
    page.place = place;
    const MobileChatsPageFactory &pages = m_deps.pages;
    switch (place) {
    case MobileWyrlePlace::providerKeys:
        return mobileChatsHost(pages.providerKeys, page, *m_model, this);
    case MobileWyrlePlace::tasks:
        return mobileChatsHost(pages.tasks, page, *m_model, this);
    case MobileWyrlePlace::people:
        return mobileChatsHost(pages.wyrlePeople, page, *m_model, this);
    case MobileWyrlePlace::assets:
        return mobileChatsHost(pages.assetLibrary, page, *m_model, this);
    case MobileWyrlePlace::connectedApps:
        return mobileChatsHost(pages.connectedApps, page, *m_model, this);
    case MobileWyrlePlace::automations:
        return mobileChatsHost(pages.scheduledTasks, page, *m_model, this);
    }
    // Reached for a value that no case names. Leaving out a default label lets a compiler that
    // checks enum switches point out a place added later.
    return mobileChatsEmptyPage(this);
}

QWidget *MobileChatsRootView::pathDestination(const PathRoute &route)
{
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::path);
    // The whole route is copied into the page, so cases that share a maker, such as editAgent and
    // addAgent, can still be told apart by it.
    page.route = route;
    const MobileChatsPageFactory &pages = m_deps.pages;
    switch (route.kind()) {
    case PathRoute::Kind::settingsPane:
        return mobileChatsHost(pages.settingsPane, page, *m_model, this);
    case PathRoute::Kind::settingsList:
        return mobileChatsHost(pages.settingsList, page, *m_model, this);
    case PathRoute::Kind::agents:
        return mobileChatsHost(pages.agents, page, *m_model, this);
    case PathRoute::Kind::editAgent:
    case PathRoute::Kind::addAgent:
        return mobileChatsHost(pages.agentForm, page, *m_model, this);
    // A new conversation with the member.
    case PathRoute::Kind::member:
        return mobileChatsHost(pages.draftThread, page, *m_model, this);
    case PathRoute::Kind::people:
        return mobileChatsHost(pages.wyrlePeople, page, *m_model, this);
    }
    return mobileChatsEmptyPage(this);
}

// Uses the same maker as the assets place; the page's kind and the asset it carries make the
// difference.
QWidget *MobileChatsRootView::assetDestination(const Asset &asset)
{
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::asset);
    page.asset = asset;
    return mobileChatsHost(m_deps.pages.assetLibrary, page, *m_model, this);
}

QWidget *MobileChatsRootView::wyrleSettingsDestination(const Wyrle &wyrle)
{
    // The wyrle is the one passed in, not the model's current selection.
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::wyrleSettings);
    page.wyrle = wyrle;
    return mobileChatsHost(m_deps.pages.wyrleSettings, page, *m_model, this);
}

// Shares its maker with memoryDestination, but under its own kind and with a wyrle named in the
// page.
QWidget *MobileChatsRootView::settingsMemoryDestination(const Wyrle &wyrle)
{
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::settingsMemory);
    page.wyrle = wyrle;
    return mobileChatsHost(m_deps.pages.memoryPages, page, *m_model, this);
}

QWidget *MobileChatsRootView::threadDestination(const Thread &thread)
{
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::thread);
    page.thread = thread;
    return mobileChatsHost(m_deps.pages.thread, page, *m_model, this);
}

QWidget *MobileChatsRootView::draftDestination(const Wyrle &wyrle)
{
    // The draftThread maker also serves the member route in pathDestination, there with a page of
    // kind path.
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::draft);
    page.wyrle = wyrle;
    return mobileChatsHost(m_deps.pages.draftThread, page, *m_model, this);
}

QWidget *MobileChatsRootView::conversationAssetsDestination(const Wyrle &wyrle)
{
    MobileChatsStackPage page = mobileChatsPage(MobileChatsStackPage::Kind::conversationAssets);
    page.wyrle = wyrle;
    return mobileChatsHost(m_deps.pages.conversationAssets, page, *m_model, this);
}

// This kind carries no value, so the bare page is enough.
QWidget *MobileChatsRootView::memoryDestination()
{
    return mobileChatsHost(m_deps.pages.memoryPages, mobileChatsPage(MobileChatsStackPage::Kind::memory), *m_model,
        this);
}

// Chooses by the selection at the moment of the call. A root already made doesn't switch by
// itself: syncStack calls for a new one when the model's root identity changes.
QWidget *MobileChatsRootView::overviewRoot()
{
    // The selected wyrle's overview, else what stands in while the wyrles load.
    const MobileChatsPageFactory::MakeRoot &make =
        m_model->viewModel().selectedWyrle() ? m_deps.pages.overview : m_deps.pages.wyrleList;
    QWidget *shown = make(*m_model, this);
    return shown ? shown : mobileChatsEmptyPage(this);
}

} // namespace quorell
