// The assembled app, route by route: every place and sheet the shell and
// the navigator know, in both layouts, shows the app's own view. Nothing on
// screen is a stand-in named for a view, no window or dialog comes up
// empty, and no page's scroll view takes Tab without a name.

#include "app/AppRoot.h"
#include "models/workspace/Members.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/WorkspaceTab.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/KeyboardStops.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileRootView.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/shell/ShellAgentsStack.h"
#include "ui/shell/ShellContentView.h"
#include "viewmodels/mobile/MobileAssetNavigationModel.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// In the tests below routesStudio is passed as a wyrle, routesEditor as a role in it, routesMira
// as a member's user id and routesPlanningBoard as an asset.
const QString routesStudio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString routesStudioThread = QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003");
const QString routesEditor = QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002");
const QString routesMira = QStringLiteral("9b2d4f60-7c1e-4a3b-8d5f-2e4c6a8b0d33");
const QString routesPlanningBoard = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");

// A plain Qt class, not one of the app's own.
bool isBareQtWidget(const QWidget &widget)
{
    // The name comes from the meta-object, so a subclass declared without Q_OBJECT reports its
    // nearest base that has it and counts as bare. The check for "::" keeps out a class in a
    // namespace whose name happens to start with Q.
    const QString className = QString::fromLatin1(widget.metaObject()->className());
    return className.startsWith(u'Q') && !className.contains(QStringLiteral("::"));
}

// What a person can read, use or look at, by itself: a control, a text, a
// picture, or a widget of the app's own that draws itself.
bool showsByItself(const QWidget &widget)
{
    // A label is decided here and goes no further: without a picture, one that holds nothing but
    // spaces shows nothing, even if it is a subclass of the app's own.
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    // Controls count even when they hold nothing. An empty line edit or a list without rows is
    // still something to use, so a page with no data yet is not taken for an empty one.
    if (qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QLineEdit *>(&widget)
        || qobject_cast<const QTextEdit *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget)
        || qobject_cast<const QAbstractItemView *>(&widget) || qobject_cast<const QAbstractSlider *>(&widget)
        || qobject_cast<const QComboBox *>(&widget))
        return true;
    // One of the app's own widgets with no child widgets is taken to paint itself. One that has
    // children is not counted here; showsSomething looks at the children instead.
    return !isBareQtWidget(widget) && widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

// Looks at the area first and then at its descendants at any depth, so one readable label deep
// inside is enough.
bool showsSomething(const QWidget &area)
{
    if (showsByItself(area))
        return true;
    const QList<QWidget *> inside = area.findChildren<QWidget *>();
    // isVisibleTo asks whether the widget would show if the area did. A widget on a hidden page
    // inside the area does not count, while a hidden parent above the area makes no difference.
    return std::any_of(inside.cbegin(), inside.cend(),
        [&area](const QWidget *widget) { return widget->isVisibleTo(&area) && showsByItself(*widget); });
}

// A bare widget named for one of the app's views, or anything named as a
// stand-in.
bool standsIn(const QWidget &widget)
{
    // The pattern is anchored at both ends and wants a capital first: "SettingsPane" matches,
    // "SettingsPaneHost" and "signin-email" do not. Being static, it is built once for the many
    // widgets it is tried on.
    static const QRegularExpression viewName(
        QStringLiteral(R"(^[A-Z][A-Za-z0-9]*(View|Sheet|Page|Pane|Form|Screen|Dialog|Window|Placeholder)$)"));
    const QString className = QString::fromLatin1(widget.metaObject()->className());
    if (className.contains(QStringLiteral("StandIn")) || widget.objectName().contains(QStringLiteral("StandIn")))
        return true;
    // The name alone is not enough. A bare QWidget named "SettingsPane" passes as soon as it holds
    // a filled label, and is reported while there is nothing in it to see or use.
    return isBareQtWidget(widget) && viewName.match(widget.objectName()).hasMatch() && !showsSomething(widget);
}

// Gives the class and the object name, as in QWidget "SettingsPane", so that a failure can be
// traced to its widget.
QString describedWidget(const QWidget &widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName());
}

// The page scroll views Tab stops on with no name to tell, in every window
// of the app.
QStringList unnamedScrollStopsOnScreen()
{
    QStringList found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Menus are left out of the sweep, and so are windows that exist but are not shown.
        if (!window->isVisible() || qobject_cast<QMenu *>(window))
            continue;
        for (QAbstractScrollArea *area : test::unnamedScrollStopsIn(*window)) {
            // The helper is handed a whole window, so an area on a page that is not showing now is
            // dropped here.
            if (!area->isVisible())
                continue;
            // A bare scroll view is told by the view of the app's own around it.
            const QWidget *view = area->parentWidget();
            // Climbs past plain Qt containers to the nearest widget of the app's own. If there is
            // none up to the window, view ends as null and the " in ..." part is left out.
            while (view && isBareQtWidget(*view))
                view = view->parentWidget();
            found << describedWidget(*area) + (view ? QStringLiteral(" in ") + describedWidget(*view) : QString());
        }
    }
    return found;
}

// What stands in for a view on screen now, in every window of the app.
QStringList standInsOnScreen()
{
    QStringList found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMenu *>(window))
            continue;
        // An empty window is reported as such, and its widgets are still looked at below, so the
        // failure can name the bare widget as well as the window.
        if (!showsSomething(*window))
            found << QStringLiteral("an empty window ") + describedWidget(*window);
        // findChildren also goes into dialogs parented to this window, and those are top-level
        // widgets themselves, so one widget can be listed twice. The callers depend on whether the
        // list is empty, not on its length.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->isVisible() && standsIn(*widget))
                found << describedWidget(*widget);
        }
    }
    return found;
}

// Gives each test its own demo backend, data folder and signed-in home. The tests then drive the
// home through its models and navigator, not by clicks, and call expectNoStandIn after each step
// to sweep the open windows.
class AppRootRoutes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the demo answers are in place before the backend listens, and the
        // keys are taken from the backend once it is listening.
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        // Waits for the first load, so that the pages opened by a test are not judged against a
        // home that is still filling.
        ASSERT_TRUE(test::pumpUntil([&] { return home->controller().state().didLoadInitialData(); }));
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at a failed assertion, and then there may be no
        // root to sign out of.
        if (root) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    ShellNavigator &navigator() { return home->controller().navigator(); }

    // The route has settled once the main window and its dialogs stop
    // changing for a few turns of the loop.
    void settle() { test::pumpEvents(); }

    // Records what stands in for a view after the step, under its name, and
    // any page that the keyboard stops on without a name for it.
    void expectNoStandIn(const QString &step)
    {
        // Settling comes first, or the sweep could catch a page halfway through being swapped.
        // Both checks are EXPECT, so one bad page is reported under its step and the tour goes on
        // to the rest.
        settle();
        const QStringList found = standInsOnScreen();
        EXPECT_TRUE(found.isEmpty()) << step.toStdString() << ": " << found.join(QStringLiteral(", ")).toStdString();
        const QStringList unnamed = unnamedScrollStopsOnScreen();
        EXPECT_TRUE(unnamed.isEmpty()) << step.toStdString() << ": unnamed scroll stops "
                                       << unnamed.join(QStringLiteral(", ")).toStdString();
    }

    // Members are destroyed in reverse order, so root goes before the folder and the backend it
    // was made with. Keep it declared after them.
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    // The home is a widget that the fixture does not own; the pointer turns null if the home is
    // destroyed.
    QPointer<HomeView> home;
};

TEST_F(AppRootRoutes, EveryPlaceAndSheetOfTheDesktopLayoutIsItsRealView)
{
    // The cast gives null for another layout, so this also asserts that the window opens wide
    // enough for the desktop one.
    auto *layout = qobject_cast<DesktopLayout *>(home->layoutView());
    ASSERT_TRUE(layout);
    ShellContentView &content = *layout->content();
    ASSERT_TRUE(test::pumpUntil([&] { return navigator().selectedWyrleId() == test::weeklyPlanningWyrle; }));
    expectNoStandIn(QStringLiteral("the overview"));

    const QString personal = test::weeklyPlanningWyrle;
    Thread planning;
    planning.id = test::weeklyPlanningThread;
    planning.wyrleId = personal;
    planning.title = QStringLiteral("Weekly planning");
    // The second field is the wyrle that the place is opened in. The role editor, agents and
    // people rows use the studio; the others use the personal wyrle.
    const struct
    {
        WorkspaceTabType type;
        QString wyrleId;
    } places[] = {
        {WorkspaceTabType::thread(planning), personal},
        {WorkspaceTabType::draftThread(personal), personal},
        {WorkspaceTabType::addRole(personal), personal},
        {WorkspaceTabType::editRole(routesEditor), routesStudio},
        {WorkspaceTabType::memoryList(personal), personal},
        {WorkspaceTabType::wyrleSettings(personal), personal},
        {WorkspaceTabType::hub(personal), personal},
        {WorkspaceTabType::assets(personal), personal},
        {WorkspaceTabType::tasks(personal), personal},
        {WorkspaceTabType::wyrleAgents(routesStudio), routesStudio},
        {WorkspaceTabType::wyrlePeople(routesStudio), routesStudio},
        {WorkspaceTabType::profile(), personal},
        {WorkspaceTabType::settings(), personal},
        {WorkspaceTabType::providerKeys(), personal},
        {WorkspaceTabType::budget(), personal},
        {WorkspaceTabType::connectedApps(), personal},
        {WorkspaceTabType::usage(), personal},
        {WorkspaceTabType::scheduledTasks(), personal},
        {WorkspaceTabType::learningAndSkills(), personal},
        {WorkspaceTabType::localCodeFiles(), personal},
        {WorkspaceTabType::fileAccess(), personal},
        {WorkspaceTabType::terms(), personal},
        {WorkspaceTabType::privacy(), personal},
        {WorkspaceTabType::activity(), personal},
    };
    // WorkspaceTab::from has no tab for some types, and those get one made by hand. Its id comes
    // from the kind's number, so a kind numbered 7 would become "route-7", which keeps hand-made
    // tabs of different kinds apart.
    for (const auto &place : places) {
        // The places the shell names itself, as the links that open them do.
        const WorkspaceTab tab =
            WorkspaceTab::from(place.type)
                .value_or(WorkspaceTab(QStringLiteral("route-") + QString::number(int(place.type.kind())), place.type,
                    QStringLiteral("Route")));
        navigator().openPlace(tab, place.wyrleId);
        // Compares the whole tab the content has chosen. Without this wait the sweep could pass on
        // the page of the previous place.
        ASSERT_TRUE(test::pumpUntil([&] { return content.model().choice().place == tab; })) << tab.id().toStdString();
        expectNoStandIn(QStringLiteral("the place ") + tab.id());
    }

    // The agents stack's people page and a new thread with one member.
    const std::optional<WorkspaceTab> agents = WorkspaceTab::from(WorkspaceTabType::wyrleAgents(routesStudio));
    navigator().openPlace(*agents, routesStudio);
    ASSERT_TRUE(test::pumpUntil([&] { return content.screen() != nullptr; }));
    auto *stack = qobject_cast<ShellAgentsStack *>(content.screen());
    ASSERT_TRUE(stack);
    // The member page is pushed on top of the people page, so the second check sees a stack two
    // deep.
    stack->push(PathRoute::people());
    expectNoStandIn(QStringLiteral("the agents stack's people"));
    stack->push(PathRoute::member(WyrleMember{.userId = routesMira, .name = QStringLiteral("Mira")}));
    expectNoStandIn(QStringLiteral("the agents stack's member thread"));

    using PersonPlace = ShellNavigator::PersonPlace;
    // Settings appear twice, once with no page chosen and once opened straight at the terms.
    for (const PersonPlace &person : {PersonPlace::settings(std::nullopt),
             PersonPlace::settings(WorkspaceTabType::terms()), PersonPlace::activity(), PersonPlace::onMe()}) {
        navigator().openPersonPlace(person);
        expectNoStandIn(QStringLiteral("a person place"));
    }

    // The sheets: the thread actions' share, and the home's own.
    navigator().openPlace(*WorkspaceTab::from(WorkspaceTabType::thread(planning)), personal);
    // The share below is for this thread, so the content must have taken the thread as its choice
    // first.
    ASSERT_TRUE(test::pumpUntil([&] { return content.model().choice().thread.has_value(); }));
    content.model().startShare(planning, AnalyticsEntryPoint::menuCommand);
    expectNoStandIn(QStringLiteral("the share-as-proposal sheet"));
    // Each sheet is dismissed before the next is asked for, so a later step does not report what
    // an earlier sheet left on screen.
    content.model().dismissShare();

    HomeState &state = home->controller().state();
    state.setShowCreateWyrle(true);
    // The sheet may not exist yet when the flag is set, so the pointer is tested before its
    // visibility, on each turn of the wait.
    ASSERT_TRUE(test::pumpUntil([&] { return home->createWyrleSheet() && home->createWyrleSheet()->isVisible(); }));
    expectNoStandIn(QStringLiteral("the create-wyrle sheet"));
    state.setShowCreateWyrle(false);

    // The request carries a fresh id and no provider, so the sheet opens with none chosen
    // beforehand.
    state.setAddProviderKeyRequest(AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = std::nullopt});
    ASSERT_TRUE(
        test::pumpUntil([&] { return home->addProviderKeySheet() && home->addProviderKeySheet()->isVisible(); }));
    expectNoStandIn(QStringLiteral("the add-AI-connection sheet"));
    home->controller().finishAddProviderKey(false);

    // The accounts may still be unset or empty at this point. Waiting for a non-empty list is what
    // makes the call to first() below valid.
    ASSERT_TRUE(test::pumpUntil([&] { return state.providerAccounts() && !state.providerAccounts()->isEmpty(); }));
    state.setEditProviderKeyAccount(state.providerAccounts()->first());
    ASSERT_TRUE(
        test::pumpUntil([&] { return home->editProviderKeySheet() && home->editProviderKeySheet()->isVisible(); }));
    expectNoStandIn(QStringLiteral("the edit sheet"));
    home->controller().finishEditProviderKey();
    // Lets events still queued from closing the last sheet run before TearDown signs out.
    test::pumpEvents();
}

TEST_F(AppRootRoutes, EveryPageAndSheetOfTheNarrowLayoutIsItsRealView)
{
    // Making the window narrow is what swaps the layout. Nothing is asked of the home directly.
    root->mainWindow().resize(420, 700);
    QPointer<MobileRootView> narrow;
    // The cast is repeated on each turn because the layout view is replaced: while the desktop
    // layout is still there it gives null, and the wait goes on.
    ASSERT_TRUE(test::pumpUntil([&] { return (narrow = qobject_cast<MobileRootView *>(home->layoutView())); }));
    auto *chats = qobject_cast<MobileChatsRootView *>(narrow->tabRoot(MobileRootTab::wyrle));
    ASSERT_TRUE(chats);
    MobileChatsRootModel &model = chats->model();
    ASSERT_TRUE(test::pumpUntil([&] { return model.viewModel().selectedWyrle().has_value(); }));
    expectNoStandIn(QStringLiteral("the overview"));

    // Runs one step from the root of the stack: empties the path, remembers the top page, performs
    // the step and waits for a different page on top. A step must therefore bring up a new page,
    // or the wait runs out. A failed ASSERT leaves just this lambda, so the test carries on with
    // the next step.
    const auto shows = [&](const QString &step, const std::function<void()> &go) {
        model.setPathFromStack({});
        test::pumpEvents();
        // If the old page is deleted during the step, this pointer turns null and does not dangle,
        // and the new page still compares as different.
        QPointer<QWidget> before = chats->topPage();
        go();
        ASSERT_TRUE(test::pumpUntil([&] { return chats->topPage() != before.data(); })) << step.toStdString();
        expectNoStandIn(step);
    };
    for (const MobileWyrlePlace place :
        {MobileWyrlePlace::providerKeys, MobileWyrlePlace::tasks, MobileWyrlePlace::people, MobileWyrlePlace::assets,
            MobileWyrlePlace::connectedApps, MobileWyrlePlace::automations}) {
        shows(QStringLiteral("a wyrle place"),
            [&] { model.pages().openPlace(place, AnalyticsSurface::overview, AnalyticsEntryPoint::inlineContent); });
        // Takes the place back in the model too, so that opening the next one is a change from
        // nothing and not from this place.
        model.dismissPlace();
    }
    QList<PathRoute> routes{PathRoute::settingsList(), PathRoute::agents(), PathRoute::addAgent(),
        PathRoute::editAgent(QStringLiteral("d4e5f6a7-0001-4b00-8000-000000000001")), PathRoute::people()};
    // The panes come from the enum's own table, so a pane added to that table is toured without a
    // change here.
    for (const auto &pane : rawValues(SettingsPane{}))
        routes.append(PathRoute::settingsPane(pane.value));
    for (const PathRoute &route : routes)
        shows(QStringLiteral("a route"), [&] { model.setPathFromStack({route}); });
    model.setPathFromStack({});

    Thread planning;
    planning.id = test::weeklyPlanningThread;
    planning.wyrleId = test::weeklyPlanningWyrle;
    planning.title = QStringLiteral("Weekly planning");
    // The steps from here on go through the model's own calls and not a ready-made path. Each is
    // followed by its matching leave or dismiss call, so that the next starts from a clean state.
    shows(QStringLiteral("a thread"), [&] { model.openThread(planning, AnalyticsEntryPoint::inlineContent); });
    model.leaveThread();
    shows(QStringLiteral("a new thread"), [&] { model.startNewThread(); });
    model.dismissDraft();
    shows(QStringLiteral("the wyrle's settings"), [&] { model.openSelectedWyrleSettings(); });
    model.dismissWyrleSettings();
    shows(QStringLiteral("an asset opened by its id"), [&] { model.assetNavigation().open(routesPlanningBoard); });
    model.dismissAsset();

    // The sheets.
    const auto presents = [&](const QString &step, const std::function<void()> &ask) {
        // Remembers the windows there were before the step. The pointers are compared and not
        // followed, so it does no harm if one of those windows is gone by then.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        ask();
        ASSERT_TRUE(test::pumpUntil([&] {
            const QList<QWidget *> now = QApplication::topLevelWidgets();
            // A sheet counts when it is a visible dialog that was not in the earlier list. One
            // that was kept hidden and shown again would not count, so each sheet has to be
            // created by its step.
            return std::any_of(now.cbegin(), now.cend(), [&](QWidget *window) {
                return qobject_cast<QDialog *>(window) && window->isVisible() && !before.contains(window);
            });
        })) << step.toStdString();
        expectNoStandIn(step);
    };
    presents(QStringLiteral("the switcher"), [&] { model.switcher().showWyrleSwitcher(); });
    model.switcher().finishSwitcher({MobileChatsSwitcherFollowUp::Settings{}});
    // The switcher is closed with a follow-up to the settings. The path is emptied afterwards, so
    // no page from that follow-up stays beneath the next sheet.
    model.setPathFromStack({});
    presents(QStringLiteral("the create-wyrle sheet"), [&] { model.viewModel().navigation().requestCreateWyrle(); });
    model.sheets().dismissCreateWyrle();
    presents(QStringLiteral("the add-AI-connection sheet"), [&] {
        model.sheets().presentAddProviderKey(
            AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = std::nullopt});
    });
    model.sheets().finishAddProviderKey(false);
    // The account is filled in by hand, so this step does not wait for the accounts to load as the
    // desktop test does.
    ProviderAccount demoAI;
    demoAI.id = QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001");
    demoAI.provider = QStringLiteral("demo");
    demoAI.displayName = QStringLiteral("Demo AI");
    presents(QStringLiteral("the edit sheet"), [&] { model.sheets().presentEditProviderKey(demoAI); });
    model.sheets().finishEditProviderKey();
    // Uses the same role id as the editAgent route above, so the agent's editor is checked both as
    // a page and as a sheet.
    presents(QStringLiteral("the agent editor"), [&] {
        model.sheets().presentAgentEditor(
            {.wyrleId = test::weeklyPlanningWyrle, .roleId = QStringLiteral("d4e5f6a7-0001-4b00-8000-000000000001")});
    });
    model.sheets().dismissAgentEditor();
    test::pumpEvents();
}

} // namespace
} // namespace quorell
