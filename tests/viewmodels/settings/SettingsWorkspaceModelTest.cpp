/*
 * Checks how the settings panes choose the selected tab, follow requests for a pane, and report
 * what was viewed. A request reaches the model at construction or through the shared AppState; it
 * is turned into a pane, gives that pane's stack a new identity, and is cleared. Reports depend on
 * the window: an opening stays pending in SettingsWindowRoot until the model has reported it, and
 * later changes of pane report themselves. The selected pane is stored per window scope, so the
 * tests read the storage as well as the model.
 */
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtCore/QSignalBlocker>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace quorell {
namespace {

// The part before the slash is the window scope, so the main window's pane is kept under a
// different key.
const QString settingsWindowKey = QStringLiteral("window.settings/settings.pane");

// Sets the pane and where settings were opened from together, then
// announces both, as a request to show a settings pane does.
void requestSettingsPane(AppState &appState, const WorkspaceTabType &pane, AnalyticsEntryPoint origin,
    bool paneAnnouncedFirst = true)
{
    {
        // Keeps the setters quiet so that a listener never sees one field without the other. The
        // inner scope must end before the signals below, because a blocked object would swallow
        // those too.
        const QSignalBlocker quiet(&appState);
        appState.flows().setRequestedSettingsPane(pane);
        appState.flows().setSettingsOpenedFrom(origin);
    }
    // The order is a parameter because a listener may hear of either field first, and the result
    // must not depend on which.
    const AppState::Field first =
        paneAnnouncedFirst ? AppState::Field::requestedSettingsPane : AppState::Field::settingsOpenedFrom;
    const AppState::Field second =
        paneAnnouncedFirst ? AppState::Field::settingsOpenedFrom : AppState::Field::requestedSettingsPane;
    Q_EMIT appState.changed(first);
    Q_EMIT appState.changed(second);
}

// The window starts closed, with settings available to uid-1. The analytics, storage and window
// are shared by the models a test makes, so what one leaves there is seen by the next.
class SettingsWorkspaceModelTest : public test::AppStateFixture
{
protected:
    AppState &appState = makeState();
    test::RecordedSurfaceViews analytics;
    test::FakeUserDefaults storage;
    SettingsWindowRoot window{appState, {.showsSettings = true, .accountId = QStringLiteral("uid-1")}};

    // The optional request stands for one known before the panes exist. Requests made later go
    // through appState.
    std::unique_ptr<SettingsWorkspaceModel> makeModel(const std::optional<WorkspaceTabType> &request = std::nullopt)
    {
        return std::make_unique<SettingsWorkspaceModel>(SettingsWorkspaceModel::Dependencies{.appState = appState,
                                                            .analytics = analytics.service(),
                                                            .defaults = storage,
                                                            .windowScope = SettingsWorkspaceModel::settingsWindowScope,
                                                            .windowVisit = window},
            request);
    }

    // The panes as the open settings window shows them, on `pane`.
    std::unique_ptr<SettingsWorkspaceModel> openWindowOn(SettingsPane pane)
    {
        // Stored before the model is made, so that the model starts on this pane without a
        // request.
        storage.setString(settingsWindowKey, json::rawValue(pane));
        auto model = makeModel();
        model->applyInitialRequest();
        // The model has applied its initial request by now, so it reports this opening straight
        // away. Taking the report afterwards leaves the recorder empty, and a test sees only what
        // it causes itself.
        window.windowOpened();
        analytics.take();
        return model;
    }
};

TEST_F(SettingsWorkspaceModelTest, ThisComputerTellsOnceWhereCommandsRunWithoutTheBoundary)
{
    const QString consequence = QStringLiteral(
        "commands agents run on this computer are checked before they run, but not kept to the allowed folders.");
    struct Case
    {
        LocalAgentShellHelper::ShellBoundaryStatus status;
        std::optional<QString> notice;
    };
    // A usable Landlock ABI, whether 1 or 6, gives no notice. Otherwise the error picks the first
    // half of the sentence: ENOSYS for a kernel without Landlock, EOPNOTSUPP for one where it is
    // turned off, and for EPERM the system's own error text.
    const Case cases[] = {
        {{.landlockABI = 1}, std::nullopt},
        {{.landlockABI = 6}, std::nullopt},
        {{.landlockError = ENOSYS}, QStringLiteral("This Linux kernel has no Landlock: ") + consequence},
        {{.landlockError = EOPNOTSUPP},
            QStringLiteral("Landlock is turned off in this Linux kernel (\u201Clandlock\u201D is missing from its lsm= "
                           "boot option): ")
                + consequence},
        {{.landlockError = EPERM},
            QStringLiteral("This Linux kernel refused Landlock (Operation not permitted): ") + consequence},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.landlockError);
        const SettingsWorkspaceModel model(SettingsWorkspaceModel::Dependencies{.appState = appState,
                                               .analytics = analytics.service(),
                                               .defaults = storage,
                                               .windowScope = SettingsWorkspaceModel::settingsWindowScope,
                                               .shellBoundary = c.status},
            std::nullopt);
        // Goes through the panes by raw value and expects the notice on thisMac alone, so it can't
        // show up on a second pane unnoticed.
        for (const auto &entry : rawValues(SettingsPane{})) {
            SCOPED_TRACE(entry.raw);
            EXPECT_EQ(model.paneNotice(entry.value), entry.value == SettingsPane::thisMac ? c.notice : std::nullopt);
        }
    }
}

TEST_F(SettingsWorkspaceModelTest, AnOpeningIsReportedOnceWithItsOriginOrTheMenuCommand)
{
    struct Case
    {
        std::optional<AnalyticsEntryPoint> origin;
        std::optional<WorkspaceTabType> request;
        QString report;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("settings_learning menu_command")},
        {AnalyticsEntryPoint::sidebar, WorkspaceTabType::budget(), QStringLiteral("settings_usage sidebar")},
    };
    for (const Case &c : cases) {
        // Stored again in each round because the second case ends on another pane.
        storage.setString(settingsWindowKey, QStringLiteral("learning"));
        auto model = makeModel();
        model->applyInitialRequest();
        appState.flows().setSettingsOpenedFrom(c.origin);
        // Origin and request are both set while the window is closed, so a single report has to
        // carry them. Budget leads to the usage pane, which gives "settings_usage sidebar"
        // although learning was stored.
        appState.flows().setRequestedSettingsPane(c.request);

        window.windowOpened();
        // The second call finds no pending opening, so it must not add another report.
        model->applyInitialRequest();

        EXPECT_EQ(analytics.take(), QStringList{c.report});
        EXPECT_FALSE(window.pendingOpen());
        EXPECT_EQ(appState.flows().settingsOpenedFrom(), std::nullopt);
        EXPECT_EQ(appState.flows().requestedSettingsPane(), std::nullopt);
        window.windowClosed();
    }
}

TEST_F(SettingsWorkspaceModelTest, ARequestWhileOpenSelectsItsPaneRebuildsItsStackAndReportsItOnce)
{
    // However the two fields are announced, one report.
    for (const bool paneAnnouncedFirst : {true, false}) {
        // A new model in each round starts its request count at 0, which is why both rounds expect
        // usage-1.
        auto model = openWindowOn(SettingsPane::about);
        requestSettingsPane(appState, WorkspaceTabType::budget(), AnalyticsEntryPoint::sidebar, paneAnnouncedFirst);

        EXPECT_EQ(model->selectedPane(), SettingsPane::usage);
        // The identity is the pane's raw name, followed by the request count while the latest
        // request points at that pane.
        EXPECT_EQ(model->stackIdentity(SettingsPane::usage), QStringLiteral("usage-1"));
        EXPECT_EQ(model->requestFor(SettingsPane::usage), WorkspaceTabType::budget());
        // A request is handed only to the pane it leads to, so the others don't react to it.
        EXPECT_EQ(model->requestFor(SettingsPane::about), std::nullopt);
        EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_usage sidebar")});
        EXPECT_EQ(appState.flows().requestedSettingsPane(), std::nullopt);
        EXPECT_EQ(appState.flows().settingsOpenedFrom(), std::nullopt);
        window.windowClosed();
    }
}

TEST_F(SettingsWorkspaceModelTest, ARequestForThePaneShownRebuildsItWithoutAReport)
{
    auto model = openWindowOn(SettingsPane::usage);
    // Stands for a page pushed on the pane's stack; the registry needs only an object to know it
    // by.
    QObject pushedPage;
    model->pushes(SettingsPane::usage).registerToken(&pushedPage);

    requestSettingsPane(appState, WorkspaceTabType::usage(), AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(model->requestCount(), 1);
    EXPECT_EQ(model->stackIdentity(SettingsPane::usage), QStringLiteral("usage-1"));
    EXPECT_TRUE(model->pushes(SettingsPane::usage).tokens().isEmpty()) << "the rebuilt stack starts bare";
    // Budget and usage lead to the same pane. It is still a new request, so the count rises to 2
    // and the stack is rebuilt again.
    requestSettingsPane(appState, WorkspaceTabType::budget(), AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(model->stackIdentity(SettingsPane::usage), QStringLiteral("usage-2"));
    EXPECT_TRUE(analytics.take().isEmpty());

    // A request for another pane empties both registries; the pane asked
    // before goes back to its plain identity.
    QObject aboutPage;
    model->pushes(SettingsPane::usage).registerToken(&pushedPage);
    model->pushes(SettingsPane::about).registerToken(&aboutPage);
    requestSettingsPane(appState, WorkspaceTabType::privacy(), AnalyticsEntryPoint::sidebar);
    EXPECT_TRUE(model->pushes(SettingsPane::usage).tokens().isEmpty());
    EXPECT_TRUE(model->pushes(SettingsPane::about).tokens().isEmpty());
    EXPECT_EQ(model->stackIdentity(SettingsPane::usage), QStringLiteral("usage"));
    // The count runs over the whole model, not per pane: this is the third request, so about gets
    // 3 although it was never asked for before.
    EXPECT_EQ(model->stackIdentity(SettingsPane::about), QStringLiteral("about-3"));
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_about sidebar")});
}

TEST_F(SettingsWorkspaceModelTest, ARequestThatNamesNoPaneIsClearedAndChangesNothingElse)
{
    auto model = openWindowOn(SettingsPane::learning);
    int changes = 0;
    QObject::connect(model.get(), &SettingsWorkspaceModel::changed, [&] { ++changes; });
    for (const WorkspaceTabType &request :
        {WorkspaceTabType::settings(), WorkspaceTabType::scheduledTasks(), WorkspaceTabType::activity()}) {
        // The setter's own signal makes the model clear the request within this call, so the next
        // line already finds it empty.
        appState.flows().setRequestedSettingsPane(request);
        EXPECT_EQ(appState.flows().requestedSettingsPane(), std::nullopt);
    }
    EXPECT_EQ(model->selectedPane(), SettingsPane::learning);
    // A request without a pane must not raise the count, since that would give a stack a new
    // identity and throw away its pushed pages.
    EXPECT_EQ(model->requestCount(), 0);
    EXPECT_EQ(model->request(), std::nullopt);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(SettingsWorkspaceModelTest, PickingAnotherTabReportsItInlineUnlessAPushedPageShows)
{
    auto model = openWindowOn(SettingsPane::about);
    model->setSelectedPane(SettingsPane::about);
    EXPECT_TRUE(analytics.take().isEmpty()) << "the tab already selected";

    // Picking a tab by hand is reported with the origin "inline" and stored at once.
    model->setSelectedPane(SettingsPane::appearance);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_appearance inline")});
    EXPECT_EQ(storage.string(settingsWindowKey), QStringLiteral("appearance"));

    // The connected apps tab still shows an app's detail pushed inside it.
    QObject appDetail;
    // Registered before the tab is picked, so the user lands on the pushed page and not on the
    // pane itself. Reporting the pane would count a view that didn't happen.
    model->pushes(SettingsPane::connectedApps).registerToken(&appDetail);
    model->setSelectedPane(SettingsPane::connectedApps);
    EXPECT_EQ(model->selectedPane(), SettingsPane::connectedApps);
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(SettingsWorkspaceModelTest, OutsideTheSettingsWindowNothingIsReportedAndTheOriginStays)
{
    // There is no windowVisit and the scope is the main window. The model still follows requests
    // and picks, but it neither reports them nor uses up the origin, which the settings window may
    // still need.
    SettingsWorkspaceModel model({.appState = appState,
                                     .analytics = analytics.service(),
                                     .defaults = storage,
                                     .windowScope = SettingsWorkspaceModel::mainWindowScope},
        WorkspaceTabType::profile());
    appState.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
    model.applyInitialRequest();
    EXPECT_EQ(model.selectedPane(), SettingsPane::account);

    appState.flows().setRequestedSettingsPane(WorkspaceTabType::privacy());
    EXPECT_EQ(model.selectedPane(), SettingsPane::about);
    // Only the request made through appState counts. The profile request given at construction
    // selected the account pane and left the count at 0.
    EXPECT_EQ(model.requestCount(), 1);
    model.setSelectedPane(SettingsPane::usage);
    EXPECT_EQ(model.selectedPane(), SettingsPane::usage);

    EXPECT_TRUE(analytics.take().isEmpty());
    EXPECT_EQ(appState.flows().settingsOpenedFrom(), AnalyticsEntryPoint::sidebar);
    // Each window keeps its own last pane.
    EXPECT_EQ(storage.string(QStringLiteral("window.main/settings.pane")), QStringLiteral("usage"));
    EXPECT_FALSE(storage.contains(settingsWindowKey));
}

TEST_F(SettingsWorkspaceModelTest, AStoredValueNamingNoPaneShowsAIAndStaysUntilTheUserPicks)
{
    // "budgets" matches no pane's raw value, so the model falls back to aiConnections.
    storage.setString(settingsWindowKey, QStringLiteral("budgets"));
    auto model = makeModel();
    model->applyInitialRequest();
    window.windowOpened();
    EXPECT_EQ(model->selectedPane(), SettingsPane::aiConnections);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_ai_connections menu_command")});
    // The fallback is only shown, not written, so the stored text survives until a real choice
    // replaces it.
    EXPECT_EQ(storage.string(settingsWindowKey), QStringLiteral("budgets"));

    // This pane is already the one on screen, yet picking it must still be stored. Skipping the
    // write for an unchanged selection would leave "budgets" in place.
    model->setSelectedPane(SettingsPane::aiConnections);
    EXPECT_EQ(storage.string(settingsWindowKey), QStringLiteral("aiConnections"));
}

TEST_F(SettingsWorkspaceModelTest, ARequestGivenAtConstructionSelectsItsPaneOnScreen)
{
    auto model = makeModel(WorkspaceTabType::terms());
    // The request is known from the start, so the about stack already carries it with count 0. The
    // selection moves only when applyInitialRequest is called; until then the fallback pane stays
    // selected.
    EXPECT_EQ(model->stackIdentity(SettingsPane::about), QStringLiteral("about-0"));
    EXPECT_EQ(model->requestFor(SettingsPane::about), WorkspaceTabType::terms());
    EXPECT_EQ(model->selectedPane(), SettingsPane::aiConnections);
    model->applyInitialRequest();
    EXPECT_EQ(model->selectedPane(), SettingsPane::about);

    // One that names no pane is not kept.
    auto generic = makeModel(WorkspaceTabType::settings());
    EXPECT_EQ(generic->request(), std::nullopt);
    EXPECT_EQ(generic->stackIdentity(SettingsPane::aiConnections), QStringLiteral("aiConnections"));
}

TEST_F(SettingsWorkspaceModelTest, ARequestDuringAPendingOpeningIsReportedWithTheOpening)
{
    // Opened before the model exists, so the opening is still pending when the request arrives.
    window.windowOpened();
    auto model = makeModel();
    requestSettingsPane(appState, WorkspaceTabType::learningAndSkills(), AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(model->selectedPane(), SettingsPane::learning);
    EXPECT_TRUE(analytics.take().isEmpty()) << "the pending opening reports it";

    // The pane changed from the fallback to learning, but only one report follows, with the
    // request's origin. Reporting the request on its own as well would count the same view twice.
    model->applyInitialRequest();
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_learning sidebar")});
    EXPECT_FALSE(window.pendingOpen());
}

} // namespace
} // namespace quorell
