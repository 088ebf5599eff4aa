// A wyrle's Connections page on screen over the backend on loopback: the AI
// connections and apps in their forms, the question before turning off a
// connection agents run on, and an app bound from its Choose menu. Grabs
// of the page, wide and compact, are saved for a person to look at.

#include "ui/connections/WyrleConnectedAppsView.h"

#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"
#include "tests/ui/NamedSheets.h"
#include "ui/connectedapps/ConnectAppControl.h"
#include "ui/connectedapps/ConnectedAppLabel.h"
#include "ui/connections/WyrleAIConnectionRow.h"
#include "ui/connections/WyrleAppRow.h"
#include "ui/design/StatusDot.h"
#include "ui/settings/OpensListRow.h"
#include "viewmodels/connections/WyrleConnectionsPageModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs a whole Connections page against canned answers and checks what its rows show and which
// requests its controls send. SetUp registers the answers, builds the view in a real window and
// waits until the loaded rows are there, so a test body can read rows at once. The tests then
// click through the window or trigger menu actions and look for the resulting PUT or DELETE in the
// backend's record. Time moves by the fixture's clock, which TearDown pushes forward until the
// page's model has no task left.
class WyrleConnectedAppsViewTest : public ConnectedAppsFixture
{
protected:
    void SetUp() override
    {
        ConnectedAppsFixture::SetUp();
        // The three apps are picked to land in different forms: github is bound to a connected
        // account, slack is bound to a signed-out one, and figma has an account but no binding. An
        // app named in neither list, such as linear, gets the Connect control.
        backend.on("GET", "/api/v1/wyrles/w-1/connected-apps").always(fake::Reply::json(object(R"({
            "bindings":[
              {"provider":"github","connected_account_id":"gh-0001","display_name":"Octo","external_login":"octo",
               "account_status":"connected","access_mode":"read_only","resource_config":{}},
              {"provider":"slack","connected_account_id":"sl-0001","display_name":"Demo Slack",
               "account_status":"signed_out","access_mode":"read_only","resource_config":{}}],
            "accounts":[
              {"id":"gh-0001","provider":"github","display_name":"Octo","external_login":"octo","status":"connected"},
              {"id":"sl-0001","provider":"slack","display_name":"Demo Slack","status":"signed_out"},
              {"id":"fg-0042","provider":"figma","display_name":"Designer","external_login":"","status":"connected"}],
            "kept_from_before":false})")));
        // ai-1 is on with two agents, so turning it off has to ask. ai-2 is off with no agents,
        // and its status carries a capital and a trailing blank, so the key problem shows only if
        // the text is normalized first.
        backend.on("GET", "/api/v1/wyrles/w-1/provider-accounts").always(fake::Reply::json(object(R"({
            "accounts":[
              {"id":"ai-1","provider":"demo","display_name":"Demo AI","status":"healthy","on":true,
               "agents":["Editor","Researcher"]},
              {"id":"ai-2","provider":"openai","display_name":"Work OpenAI","status":"Invalid ","on":false,"agents":[]}],
            "kept_from_before":false})")));
        backend.on("GET", "/api/v1/wyrles/w-1/mcp-servers").always(fake::Reply::json(object(R"({
            "servers":[{"id":"s-1","name":"Docs","status":"ok","tool_count":3,"on":true}],"kept_from_before":false})")));
        // One active key that belongs to w-1 makes the keys row read "1 key", which the wait at
        // the end of SetUp looks for.
        backend.on("GET", "/api/v1/mcp/workspace/tokens")
            .always(
                fake::Reply::json(QJsonArray{object(R"({"id":"k1","wyrle_id":"w-1","scopes":[],"status":"active"})")}));
        // Made before the view, because makeConnectedApps dereferences it when the page asks for
        // its model.
        manager = std::make_shared<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [] {}});

        window.resize(760, 900);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new WyrleConnectedAppsView(Wyrle{.id = u8("w-1"), .name = u8("Studio"), .wyrleType = WyrleType::shared},
            {
                .page = {.accounts = appAccounts(),
                    .wyrleServers = wyrleMCPServers(),
                    .workspaceMCP = workspaceMCP(),
                    .appState = appState,
                    .analytics = analytics.service(),
                    .notifications = bus,
                    .activity = activity,
                    .clock = clock,
                    .listProviderAccounts = [](CancellationToken) -> QCoro::Task<QList<ProviderAccount>> {
                        // Gives no accounts, so the ai-1 and ai-2 rows can come only from the
                        // wyrle's own provider-accounts answer above.
                        co_return {};
                    },
                    .claudeTools =
                        [this](QString wyrleId, QString accountId, CancellationToken token) {
                            return WyrleConnectedAppsAPI::fetchClaudeTools(std::move(wyrleId), std::move(accountId),
                                *client, std::move(token));
                        },
                    .openURL = [this](const QUrl &page) { opened.append(page); }},
                .makeConnectedApps =
                    [this](const QString &wyrleId) {
                        return std::make_shared<WyrleConnectedAppsModel>(wyrleId,
                            WyrleConnectedAppsModel::Dependencies{.manager = *manager,
                                .analytics = analytics.service()});
                    },
                .makeTokenSheet = [](const ConnectedAppSignInProblem::NeedsToken &, QWidget *parent) -> QDialog * {
                    return new QDialog(parent);
                },
                .makeAppDetail = {},
                .makeMCPServers = {},
                .makeWorkspaceMCPKeys = {},
                .makeAddProviderKeySheet = namedAddProviderKeySheet(),
                .makeEditProviderKeySheet = {},
                .openClaudeTools = {},
                .compactWidth = 480,
            });
        // Adding the view to the window's layout makes it a child of the window, which then
        // deletes it; the view member is a plain pointer that owns nothing.
        layout->addWidget(view);
        window.show();
        // A task count of zero doesn't by itself show that the answers arrived, so the wait also
        // asks for values that exist only after loading: the key count, both AI rows and at least
        // one app. If it times out, the failed assertion in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(pumpUntil([this] {
            return view->model().tasksRunning() == 0 && view->keysRow()->value() == u8("1 key")
                && view->shownAccountIds().size() == 2 && !view->shownAppIds().isEmpty();
        }));
    }

    void TearDown() override
    {
        // A choice's phase holds for two seconds of the clock before its task ends.
        EXPECT_TRUE(pumpUntil([this] {
            // The clock moves at every poll, not once, so a hold that begins during the wait also
            // runs out.
            clock.advance(std::chrono::seconds(2));
            return view->model().tasksRunning() == 0;
        }));
        // The base goes last, once the page's tasks have ended and no longer need what it
        // provides.
        ConnectedAppsFixture::TearDown();
    }

    const AppTheme theme;
    // Declared before the window, and members are destroyed in reverse, so the window and the view
    // inside it are gone before the manager and the theme.
    std::shared_ptr<WyrleConnectedAppsManager> manager;
    QWidget window;
    WyrleConnectedAppsView *view = nullptr;
};

} // namespace

TEST_F(WyrleConnectedAppsViewTest, ThePageShowsEachConnectionAndAppInItsForm)
{
    EXPECT_EQ(view->windowTitle(), u8("Connections"));
    EXPECT_EQ(view->shownAccountIds(), (QStringList{u8("ai-1"), u8("ai-2")}));
    // Compares the first three ids only, since apps without any account, such as linear, are
    // listed too.
    EXPECT_EQ(view->shownAppIds().mid(0, 3), (QStringList{u8("github"), u8("slack"), u8("figma")}));
    EXPECT_EQ(view->serversRow()->value(), u8("1 on"));

    WyrleAIConnectionRow *demo = view->aiConnectionRow(u8("ai-1"));
    EXPECT_TRUE(demo->toggle()->isChecked());
    // isVisible() is true only when every parent is shown as well. The window is open here, so
    // false means the button itself is hidden.
    EXPECT_FALSE(demo->keyButton()->isVisible());
    // A status that reads "invalid" once trimmed and lower-cased is a key problem.
    WyrleAIConnectionRow *work = view->aiConnectionRow(u8("ai-2"));
    EXPECT_EQ(work->subtitle()->text(), u8("OpenAI turned down this key."));
    ASSERT_TRUE(work->keyButton()->isVisible());
    EXPECT_EQ(work->keyButton()->text(), u8("Replace Key…"));
    EXPECT_EQ(work->keyButton()->accessibleName(), u8("Replace key for Work OpenAI"));

    WyrleAppRow *github = view->appRow(u8("github"));
    EXPECT_EQ(github->form(), WyrleAppRow::Form::connected);
    EXPECT_EQ(github->label()->quietLine(), u8("octo"));
    WyrleAppRow *slack = view->appRow(u8("slack"));
    // Asserted, because the dot and the attention button read below are dereferenced and belong to
    // this form.
    ASSERT_EQ(slack->form(), WyrleAppRow::Form::needsAttention);
    // The digits tell accounts of one name apart and match the end of the id: sl-0001 gives 0001.
    EXPECT_EQ(slack->label()->quietLine(), u8("Demo Slack · 0001 was signed out."));
    EXPECT_EQ(slack->dot()->label(), u8("Needs sign-in"));
    EXPECT_EQ(slack->attentionButton()->accessibleName(), u8("Sign in to Slack again"));
    EXPECT_TRUE(view->appRow(u8("figma"))->chooseButton());
    ASSERT_TRUE(view->appRow(u8("linear"))->connectControl());
    EXPECT_EQ(view->appRow(u8("linear"))->connectControl()->button().accessibleName(), u8("Connect Linear"));
    grabAndSave(window, QStringLiteral("wyrle-connections-page"));

    // 420 is under the compactWidth of 480 given in SetUp, so the rows must switch to their
    // compact form.
    window.resize(420, 900);
    // Below the main line, not over it, once the form laid out again.
    EXPECT_TRUE(pumpUntil([work] {
        // Both positions are mapped into the row's coordinates, as the two widgets may have
        // different parents. With a subtitle at y 30 and 16 high, the button has to start at 46 or
        // lower down.
        return work->isCompact()
            && work->keyButton()->mapTo(work, QPoint()).y()
            >= work->subtitle()->mapTo(work, QPoint(0, work->subtitle()->height())).y();
    }));
    grabAndSave(window, QStringLiteral("wyrle-connections-page-compact"));
}

TEST_F(WyrleConnectedAppsViewTest, TurningOffAConnectionAgentsRunOnAsksFirst)
{
    WyrleAIConnectionRow *demo = view->aiConnectionRow(u8("ai-1"));
    clickThroughWindow(*demo->toggle());
    // The box may not exist yet, so the pointer is tested before its visibility.
    ASSERT_TRUE(pumpUntil([demo] { return demo->turnOffConfirmation() && demo->turnOffConfirmation()->isVisible(); }));
    // The switch stays on while the question is open, as nothing has been decided.
    EXPECT_TRUE(demo->toggle()->isChecked());
    EXPECT_EQ(demo->turnOffConfirmation()->text(), u8("Turn off Demo AI on Studio?"));
    // "them" is the plural wording, for the two agents, Editor and Researcher.
    EXPECT_TRUE(demo->turnOffConfirmation()->informativeText().contains(u8("them")));
    demo->turnOffConfirmation()->reject();
    // Gives a request sent by mistake the chance to go out before the check that there was none.
    pumpEvents();
    EXPECT_TRUE(backend.requests("DELETE", "/api/v1/wyrles/w-1/provider-accounts/ai-1").isEmpty());

    backend.on("DELETE", "/api/v1/wyrles/w-1/provider-accounts/ai-1").once(fake::Reply::empty(204));
    clickThroughWindow(*demo->toggle());
    ASSERT_TRUE(pumpUntil([demo] { return demo->turnOffConfirmation() && demo->turnOffConfirmation()->isVisible(); }));
    // The confirm button is found by its object name, so its wording can change without touching
    // this test.
    demo->turnOffConfirmation()->findChild<QPushButton *>(u8("wyrleAIConnectionTurnOffConfirm"))->click();
    ASSERT_TRUE(pumpUntil(
        [this] { return !backend.requests("DELETE", "/api/v1/wyrles/w-1/provider-accounts/ai-1").isEmpty(); }));

    // Turning on never asks.
    WyrleAIConnectionRow *work = view->aiConnectionRow(u8("ai-2"));
    backend.on("PUT", "/api/v1/wyrles/w-1/provider-accounts/ai-2").once(fake::Reply::empty(204));
    clickThroughWindow(*work->toggle());
    EXPECT_FALSE(work->turnOffConfirmation());
    ASSERT_TRUE(
        pumpUntil([this] { return !backend.requests("PUT", "/api/v1/wyrles/w-1/provider-accounts/ai-2").isEmpty(); }));
}

TEST_F(WyrleConnectedAppsViewTest, FigmaIsBoundFromItsChooseMenu)
{
    WyrleAppRow *figma = view->appRow(u8("figma"));
    ASSERT_TRUE(figma->chooseMenu());
    EXPECT_EQ(figma->chooseButton()->accessibleName(), u8("Choose account for Figma"));
    // Emitted by hand, so the menu is prepared as for a real opening without a popup on screen.
    Q_EMIT figma->chooseMenu()->aboutToShow();
    QStringList items;
    // Separators have no text of their own to compare, so they go in as a dash and their place in
    // the order is checked too.
    for (QAction *action : figma->chooseMenu()->actions())
        items.append(action->isSeparator() ? u8("—") : action->text());
    EXPECT_EQ(items,
        (QStringList{u8("Designer · 0042"), u8("—"), u8("Sign In with Another Account"),
            u8("Use a Personal Access Token…")}));

    backend.on("PUT", "/api/v1/wyrles/w-1/connected-apps/figma").once(fake::Reply::empty(204));
    figma->chooseMenu()->actions().first()->trigger();
    // Checked without pumping events: the button must be disabled within the trigger itself, so a
    // second choice can't start while the first is being sent.
    EXPECT_FALSE(figma->chooseButton()->isEnabled());
    ASSERT_TRUE(
        pumpUntil([this] { return !backend.requests("PUT", "/api/v1/wyrles/w-1/connected-apps/figma").isEmpty(); }));
    // The menu asks for an account and nothing else, so access has to start at read_only with an
    // empty resource_config.
    EXPECT_EQ(backend.requests("PUT", "/api/v1/wyrles/w-1/connected-apps/figma").first().json().object(),
        object(R"({"connected_account_id":"fg-0042","access_mode":"read_only","resource_config":{}})"));
}
