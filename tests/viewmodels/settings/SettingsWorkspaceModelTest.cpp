#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include "tests/services/appstate/AppStateFixture.h"
#include "viewmodels/settings/SettingsWindowRoot.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

class SettingsWorkspaceModelTest : public test::AppStateFixture
{
protected:
    AppState &appState = makeState();
    SettingsWindowRoot window{appState, {.showsSettings = true, .accountId = QStringLiteral("uid-1")}};
};

TEST_F(SettingsWorkspaceModelTest, StartsOnTheFirstPaneAndFollowsTheUser)
{
    SettingsWorkspaceModel model(appState, &window);
    EXPECT_EQ(model.selectedPane(), SettingsPane::aiConnections);
    int selections = 0;
    QObject::connect(&model, &SettingsWorkspaceModel::selectedPaneChanged, [&] { ++selections; });
    model.selectPane(SettingsPane::about);
    model.selectPane(SettingsPane::about);
    EXPECT_EQ(model.selectedPane(), SettingsPane::about);
    EXPECT_EQ(selections, 1);
}

TEST_F(SettingsWorkspaceModelTest, TakesEachRequestAndSelectsItsPane)
{
    struct Case
    {
        WorkspaceTabType request;
        SettingsPane expected;
    };
    const Case cases[] = {
        {WorkspaceTabType::budget(), SettingsPane::usage},
        {WorkspaceTabType::profile(), SettingsPane::account},
        {WorkspaceTabType::fileAccess(), SettingsPane::thisMac},
        {WorkspaceTabType::privacy(), SettingsPane::about},
    };
    SettingsWorkspaceModel model(appState, &window);
    for (const Case &c : cases) {
        appState.setRequestedSettingsPane(c.request);
        EXPECT_EQ(model.selectedPane(), c.expected);
        EXPECT_EQ(appState.requestedSettingsPane(), std::nullopt);
    }
}

TEST_F(SettingsWorkspaceModelTest, ARequestThatNamesNoPaneIsDroppedAndChangesNothing)
{
    SettingsWorkspaceModel model(appState, &window);
    model.selectPane(SettingsPane::learning);
    for (const WorkspaceTabType &request :
         {WorkspaceTabType::settings(), WorkspaceTabType::scheduledTasks(), WorkspaceTabType::activity()}) {
        appState.setRequestedSettingsPane(request);
        EXPECT_EQ(appState.requestedSettingsPane(), std::nullopt);
        EXPECT_EQ(model.selectedPane(), SettingsPane::learning);
    }
}

TEST_F(SettingsWorkspaceModelTest, HandlesAnOpeningOnceAndTakesTheRequestWithIt)
{
    window.windowOpened();
    appState.setRequestedSettingsPane(WorkspaceTabType::usage());
    // Panes that come on screen for the opening handle it at once.
    SettingsWorkspaceModel model(appState, &window);
    EXPECT_FALSE(window.pendingOpen());
    EXPECT_EQ(model.selectedPane(), SettingsPane::usage);

    // A later opening reaches the panes already there.
    window.windowClosed();
    window.windowOpened();
    EXPECT_FALSE(window.pendingOpen());
    EXPECT_TRUE(window.isOpen());
}

TEST_F(SettingsWorkspaceModelTest, OutsideTheWindowRequestsStillSelectPanes)
{
    appState.setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
    SettingsWorkspaceModel model(appState, nullptr);
    appState.setRequestedSettingsPane(WorkspaceTabType::connectedApps());
    EXPECT_EQ(model.selectedPane(), SettingsPane::connectedApps);
    EXPECT_EQ(appState.settingsOpenedFrom(), AnalyticsEntryPoint::sidebar);
}

} // namespace
} // namespace quorell
