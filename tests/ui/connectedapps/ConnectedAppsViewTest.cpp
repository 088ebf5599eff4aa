// The Apps pane on screen over the backend on loopback: the catalog with
// the accounts, an app's accounts page and an account's detail in the sheet
// its row opens, a disconnect confirmed there, and a sign-in that could not
// start. Grabs of the pane and a detail are saved for a person to look at.

#include "ui/connectedapps/ConnectedAppsView.h"

#include "models/workspace/Wyrle.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"
#include "ui/connectedapps/AppAccountsView.h"
#include "ui/connectedapps/ConnectAppControl.h"
#include "ui/connectedapps/ConnectedAccountDetailView.h"
#include "ui/connectedapps/ConnectedAppLabel.h"
#include "ui/connectedapps/ConnectedAppRow.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/StatusDot.h"
#include "ui/settings/OpensDetailsRow.h"
#include "ui/settings/OpensListRow.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace quorell;
using namespace quorell::test;

namespace {

// Brings up a whole ConnectedAppsView over stubbed routes and has it loaded before a test body
// runs. Three apps have an account: GitHub connected, Slack signed out, and Figma connected with a
// token. Opened pages and token requests are recorded in lists, so the tests can check them
// without a browser or a real token sheet.
class ConnectedAppsViewTest : public ConnectedAppsFixture
{
protected:
    // Lists of names read as a person's locale writes them.
    test::ScopedDefaultLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    void SetUp() override
    {
        ConnectedAppsFixture::SetUp();
        // The routes are set before the view is built, because it starts loading without being
        // told to and the wait at the end of SetUp() depends on the answers.
        backend.on("GET", "/api/v1/connected-apps")
            .always(accountList(QJsonArray{
                connectedAccount("gh-0001", "github", "connected",
                    object(R"({"external_login":"octocat","used_in":["w1","w2"]})")),
                connectedAccount("sl-0002", "slack", "signed_out", object(R"({"external_login":""})")),
                connectedAccount("fg-0003", "figma", "connected",
                    object(R"({"metadata":{"source":"personal_access_token"}})")),
            }));
        // The empty list gives the servers row its "0", and the single token in the next reply
        // gives the keys row its "1 key".
        backend.on("GET", "/api/v1/mcp-servers").always(fake::Reply::json(QJsonArray{}));
        backend.on("GET", "/api/v1/mcp/workspace/tokens")
            .always(
                fake::Reply::json(QJsonArray{object(R"({"id":"k1","wyrle_id":"w1","scopes":[],"status":"active"})")}));
        window.resize(720, 720);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ConnectedAppsView(
            {
                .accounts = appAccounts(),
                .mcpServers = mcpServers(),
                .workspaceMCP = workspaceMCP(),
                .appState = appState,
                .analytics = analytics.service(),
                .bus = bus,
                .activity = activity,
                .clock = clock,
                .wyrles =
                    [] {
                        // These ids match used_in of the GitHub account, which is how w1 and w2
                        // turn into "Launch and Research" in its accessible name and in the
                        // disconnect text.
                        return QList<Wyrle>{appsViewWyrle("w1", "Launch"), appsViewWyrle("w2", "Research")};
                    },
                .openURL = [this](const QUrl &page) { opened.append(page); },
            },
            {.detail = {.accounts = appAccounts(),
                 .analytics = analytics.service(),
                 .announcer = announcer,
                 .clock = clock},
                .makeTokenSheet = [this](const ConnectedAppSignInProblem::NeedsToken &problem,
                                      QWidget *parent) -> QDialog * {
                    // Keeps the request for the test to inspect and returns a bare dialog. The
                    // dialog belongs to the given parent and has an object name, so findChild()
                    // can reach it from the sheet.
                    tokenAsked.append(problem);
                    auto *sheet = new QDialog(parent);
                    sheet->setObjectName(u8("tokenSheet"));
                    return sheet;
                }},
            {.mcpServers = [] { return new QWidget; }, .workspaceMCPKeys = [] { return new QWidget; }});
        // The layout makes the view a child of window, which deletes it; view is a plain pointer
        // for the tests.
        layout->addWidget(view);
        window.show();
        // Both conditions are needed: the model may have finished loading before the servers row
        // shows its count, and no test should start on a half-filled pane.
        ASSERT_TRUE(pumpUntil([this] { return !view->model().isLoading() && view->serversRow()->value() == u8("0"); }));
    }

    void TearDown() override
    {
        // The reloads a disconnect started end before the backend goes.
        EXPECT_TRUE(pumpUntil([this] { return view->model().loadsInFlight() == 0; }));
        ConnectedAppsFixture::TearDown();
    }

    static Wyrle appsViewWyrle(const char *id, const char *name)
    {
        Wyrle wyrle;
        wyrle.id = u8(id);
        wyrle.name = u8(name);
        return wyrle;
    }

    // Opens the app's sheet through its "Details…" button.
    SettingsSheet *openAccounts(const char *appId)
    {
        // The ASSERT macros of gtest work only in functions returning void, so this uses EXPECT
        // and the callers assert the sheet they get back.
        ConnectedAppRow *row = view->row(u8(appId));
        EXPECT_TRUE(row && row->detailsRow());
        clickThroughWindow(*row->detailsRow()->detailsButton());
        // sheet() is asked for again on each turn, as it may be null until the click has taken
        // effect.
        EXPECT_TRUE(pumpUntil([row] { return row->detailsRow()->sheet() && row->detailsRow()->sheet()->isVisible(); }));
        return row->detailsRow()->sheet();
    }

    const AppTheme theme;
    QWidget window;
    ConnectedAppsView *view = nullptr;
    QList<ConnectedAppSignInProblem::NeedsToken> tokenAsked;
};

} // namespace

TEST_F(ConnectedAppsViewTest, ThePaneListsEveryAppWithItsAccountsFirst)
{
    // Apps with accounts come first, then the rest, each group in alphabetical order: figma to
    // slack, then firebase to search_console. The backend listed GitHub, Slack, Figma, so its
    // order isn't kept.
    EXPECT_EQ(view->shownAppIds(),
        (QStringList{u8("figma"), u8("github"), u8("slack"), u8("firebase"), u8("google_drive"), u8("linear"),
            u8("notion"), u8("search_console")}));
    // The quiet line depends on the accounts: a connected one gives its login, a signed-out one
    // gives a count of those needing sign-in, and an app without accounts, such as Linear below,
    // gives a line about its use.
    EXPECT_EQ(view->row(u8("github"))->label()->quietLine(), u8("octocat"));
    EXPECT_EQ(view->row(u8("slack"))->label()->quietLine(), u8("1 account needs you to sign in again"));
    EXPECT_TRUE(view->row(u8("slack"))->label()->isBroken());
    EXPECT_EQ(view->row(u8("slack"))->dot()->label(), u8("Needs sign-in"));
    EXPECT_EQ(view->row(u8("linear"))->label()->quietLine(), u8("Issues assigned to you"));
    ASSERT_TRUE(view->row(u8("linear"))->connectControl());
    EXPECT_TRUE(view->row(u8("linear"))->connectControl()->isVisible());
    EXPECT_EQ(view->keysRow()->value(), u8("1 key"));
    const QImage shot = grabAndSave(window, QStringLiteral("connected-apps-pane"));
    EXPECT_FALSE(shot.isNull());
}

// Each app's row draws its logo: a badge that paints nothing leaves a hole
// where the app's mark should be.
TEST_F(ConnectedAppsViewTest, EveryAppsRowDrawsItsLogo)
{
    for (const QString &appId : view->shownAppIds()) {
        auto *badge = view->row(appId)->label()->findChild<ProviderLogoBadge *>();
        ASSERT_TRUE(badge) << appId.toStdString();
        const QImage drawn = badge->grab().toImage();
        // The top left pixel is taken as the background, which holds as long as a logo leaves that
        // corner empty.
        const QRgb ground = drawn.pixel(0, 0);
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                inked += drawn.pixel(x, y) != ground;
        }
        // More than a twentieth of the pixels must differ from the corner. For a 40 by 40 image
        // the limit is 1600 / 20 = 80, so 81 pixels pass and a few stray ones don't.
        EXPECT_GT(inked, drawn.width() * drawn.height() / 20) << appId.toStdString() << " shows no logo";
    }
}

TEST_F(ConnectedAppsViewTest, AnAccountIsDisconnectedFromItsDetailInTheAppsSheet)
{
    SettingsSheet *sheet = openAccounts("github");
    ASSERT_TRUE(sheet);
    // qobject_cast gives null for another type of page, so the assert also proves that the
    // accounts list is on top.
    auto *accounts = qobject_cast<AppAccountsView *>(sheet->currentPage());
    ASSERT_TRUE(accounts);
    QAbstractButton *account = accounts->accountButton(u8("gh-0001"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->accessibleName(), u8("octocat, Launch and Research"));
    clickThroughWindow(*account);
    // Clicking the account put its detail over the list in the same sheet, so currentPage() now
    // returns a different page and the sheet is one level deeper.
    auto *detail = qobject_cast<ConnectedAccountDetailView *>(sheet->currentPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->windowTitle(), u8("octocat"));
    // A connected account offers no sign-in.
    EXPECT_EQ(detail->signInButton(), nullptr);
    pumpEvents();
    grabAndSave(*sheet, QStringLiteral("connected-account-detail"));

    // Answers a single DELETE. The route is a pattern, while the count further down asks for the
    // concrete path ending in gh-0001, so it also proves that the right account was sent.
    backend.on("DELETE", "/api/v1/connected-apps/{id}").once(fake::Reply::empty(204));
    clickThroughWindow(*detail->disconnectButton());
    // The click brings up a question first, and confirmation() may be null until then, so both its
    // existence and its visibility are waited for.
    ASSERT_TRUE(pumpUntil([detail] { return detail->confirmation() && detail->confirmation()->isVisible(); }));
    EXPECT_EQ(detail->confirmation()->text(), u8("Disconnect octocat?"));
    EXPECT_EQ(detail->confirmation()->informativeText(), u8("Agents in Launch and Research lose access to GitHub."));
    auto *confirm = detail->confirmation()->findChild<QPushButton *>(u8("connectedAccountDisconnectConfirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    // Back at depth 1 the detail page has been taken off the sheet, so detail must not be used
    // from here on.
    ASSERT_TRUE(pumpUntil([sheet] { return sheet->depth() == 1; }));
    EXPECT_EQ(backend.requests("DELETE", "/api/v1/connected-apps/gh-0001").size(), 1);
    // The order matters: the intent is recorded first, then its result, and the exact comparison
    // rules out further attempts.
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent connections disconnect inline"), u8("result success")}));
    // Closes the sheet and lets its pending events run before TearDown() starts.
    sheet->reject();
    pumpEvents();
}

TEST_F(ConnectedAppsViewTest, ASignInThatCouldNotStartShowsItsAlertOnce)
{
    // The request itself succeeds, but the address it returns isn't a web page. It must not reach
    // openURL, so opened stays empty and the sign-in ends as failed.
    backend.on("POST", "/api/v1/connected-apps/linear/start")
        .once(fake::Reply::json(object(R"({"authorization_url":"javascript:void"})")));
    ConnectAppControl *connect = view->row(u8("linear"))->connectControl();
    clickThroughWindow(connect->button());
    // Looked up again at each use, since the box doesn't exist before the failure and may be gone
    // after it is dismissed.
    auto alert = [this] { return window.findChild<QMessageBox *>(u8("connectedAppSignInProblemAlert")); };
    ASSERT_TRUE(pumpUntil([&] { return alert() && alert()->isVisible(); }));
    EXPECT_EQ(alert()->informativeText(), u8("Try again later."));
    EXPECT_EQ(connect->phase(), ActionPhase::failed);
    EXPECT_TRUE(opened.isEmpty());
    alert()->reject();
    // Dismissing the alert clears the problem held by the row's sign-in. The phase is separate and
    // returns to idle later.
    ASSERT_TRUE(pumpUntil([this] { return !view->model().rowSignIn(u8("linear")).problem(); }));
    // The fake clock is moved on two seconds so that the failed phase can run out without a real
    // wait.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([connect] { return connect->phase() == ActionPhase::idle; }));
    EXPECT_TRUE(connect->button().isEnabled());

    // The next start opens its page in the browser.
    backend.on("POST", "/api/v1/connected-apps/linear/start")
        .once(fake::Reply::json(object(R"({"authorization_url":"https://linear.app/oauth"})")));
    clickThroughWindow(connect->button());
    ASSERT_TRUE(pumpUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(), QUrl(u8("https://linear.app/oauth")));
    // The earlier alert may be deleted or merely hidden; either way it counts as not shown.
    EXPECT_FALSE(alert() && alert()->isVisible());
    // A start that went also holds its phase for a time, so the clock is moved on again and the
    // control is left idle.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([connect] { return connect->phase() == ActionPhase::idle; }));
}

TEST_F(ConnectedAppsViewTest, FigmaOffersATokenThatOpensTheTokenSheet)
{
    SettingsSheet *sheet = openAccounts("figma");
    ASSERT_TRUE(sheet);
    auto *accounts = qobject_cast<AppAccountsView *>(sheet->currentPage());
    ASSERT_TRUE(accounts);
    ASSERT_TRUE(accounts->tokenButton());
    EXPECT_EQ(accounts->addButton()->accessibleName(), u8("Sign In with Another Account"));
    pumpEvents();
    grabAndSave(*sheet, QStringLiteral("connected-app-accounts-figma"));
    clickThroughWindow(*accounts->tokenButton());
    // The dialog was created with a parent inside this sheet, so the search starts from the sheet
    // rather than from window.
    auto tokenSheet = [sheet] { return sheet->findChild<QDialog *>(u8("tokenSheet")); };
    ASSERT_TRUE(pumpUntil([&] { return tokenSheet() && tokenSheet()->isVisible(); }));
    ASSERT_EQ(tokenAsked.size(), 1);
    EXPECT_EQ(tokenAsked.first().provider, u8("figma"));
    // The request came from the page's own token button and not from a listed account, so no
    // account id is expected.
    EXPECT_EQ(tokenAsked.first().expectedAccountId, std::nullopt);
    // A token asked for counts as a start that went.
    EXPECT_EQ(accounts->signIn().phase(), ActionPhase::succeeded);
    // Stays disabled until the phase is idle again, so a second token sheet can't be asked for in
    // the meantime.
    EXPECT_FALSE(accounts->tokenButton()->isEnabled());
    tokenSheet()->reject();
    // Getting back to idle takes two steps: rejecting the dialog clears the problem, then the
    // clock is moved on so the succeeded phase can end.
    ASSERT_TRUE(pumpUntil([accounts] { return !accounts->signIn().problem(); }));
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([accounts] { return accounts->signIn().phase() == ActionPhase::idle; }));
    EXPECT_TRUE(accounts->tokenButton()->isEnabled());
    // The row's own phase never moved.
    EXPECT_EQ(view->model().rowSignIn(u8("figma")).phase(), ActionPhase::idle);
    sheet->reject();
    pumpEvents();
}

TEST_F(ConnectedAppsViewTest, FigmasConnectControlIsAMenuOfTheTwoWaysToSignIn)
{
    QList<bool> started;
    // Index 7 has to be Figma's entry in the catalog; reordering the catalog breaks the texts
    // checked below. started is declared first because the callback holds a reference to it and
    // must not outlive it.
    ConnectAppControl figma(AppMetadata::catalog().at(7), u8("Connect"),
        [&started](bool token) { started.append(token); });
    auto *menu = figma.findChild<QMenu *>();
    ASSERT_TRUE(menu);
    // Emitted by hand so that items filled in when the menu is about to show are present without
    // popping it up; actions() is read after this for the same reason.
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), u8("Sign In with Figma"));
    EXPECT_EQ(items.at(1)->text(), u8("Use a Personal Access Token\u2026"));
    items.at(0)->trigger();
    items.at(1)->trigger();
    // The callback's argument tells the two ways apart: false for the ordinary sign-in, true for
    // the token.
    EXPECT_EQ(started, (QList<bool>{false, true}));
    EXPECT_EQ(figma.button().accessibleName(), u8("Connect Figma"));
    // The button must follow the phase within setPhase(), as no events are pumped before the
    // check.
    figma.setPhase(ActionPhase::working);
    EXPECT_FALSE(figma.button().isEnabled());
    figma.setPhase(ActionPhase::idle);
    EXPECT_TRUE(figma.button().isEnabled());
}
