#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/CaughtPages.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class ConnectedAppsRoad : public testing::TestWithParam<QSize>
{};

} // namespace

// Settings → Apps lists the eight apps with the demo's accounts; an
// account's detail disconnects it; a GitHub sign-in opens its page in the
// browser and settles when the person comes back to the app; a Figma
// personal access token connects an account from the token sheet.
TEST_P(ConnectedAppsRoad, AppsAreListedDisconnectedAndSignedInFromSettings)
{
    CaughtPages browser;
    AppUnderTest app(GetParam(), QStringLiteral("connected-apps"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Apps")));
    for (const char *name :
        {"GitHub", "Linear", "Notion", "Google Workspace", "Firebase", "Search Console", "Slack", "Figma"})
        ASSERT_TRUE(person.waitToSee(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(person.waitToSee(QStringLiteral("demo-octo")));
    EXPECT_TRUE(person.seesText(QStringLiteral("1 account needs you to sign in again")));
    EXPECT_TRUE(person.seesText(QStringLiteral("demo-designer")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Issues assigned to you")));
    // Each app shows its mark beside its name.
    for (const char *name :
        {"GitHub", "Linear", "Notion", "Google Workspace", "Firebase", "Search Console", "Slack", "Figma"}) {
        QWidget *title = person.seenWithText(QString::fromUtf8(name)).value(0);
        QWidget *label = title ? Person::around(title, QStringLiteral("connectedAppLabel")) : nullptr;
        ASSERT_TRUE(label) << name;
        const QRect mark(0, 0, title->mapTo(label, QPoint()).x(), label->height());
        EXPECT_GT(person.contrastOf(*label, mark), 3.0) << name << " shows no logo";
    }
    person.look(QStringLiteral("apps"));

    // GitHub's accounts, then the one account's page.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("GitHub details")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Connect Another Account")));
    QWidget *account = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            account = shownNamed<QWidget>(QStringLiteral("connectedAccount-c4e1a2b3-7d5f-4a6b-9c8d-000054010001"));
            return account && person.sees(*account);
        },
        QStringLiteral("the GitHub account on its app's page")));
    person.look(QStringLiteral("github-accounts"));
    ASSERT_TRUE(person.click(account));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Used in")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Personal")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Repositories, pull requests, code")));
    person.look(QStringLiteral("github-account"));

    QWidget *disconnect = shownNamed<QWidget>(QStringLiteral("connectedAccountDisconnect"));
    ASSERT_TRUE(disconnect);
    ASSERT_TRUE(person.click(disconnect));
    QPushButton *confirm = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            confirm = shownNamed<QPushButton>(QStringLiteral("connectedAccountDisconnectConfirm"));
            return confirm && person.sees(*confirm);
        },
        QStringLiteral("the disconnect confirmation")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Disconnect demo-octo?")));
    person.look(QStringLiteral("disconnect-confirmation"));
    ASSERT_TRUE(person.click(confirm));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Used in")); },
        QStringLiteral("the account's page closed")));
    EXPECT_EQ(app.backend().requests("DELETE", "/api/v1/connected-apps/c4e1a2b3-7d5f-4a6b-9c8d-000054010001").size(),
        1);
    // GitHub has no account left: its sheet goes with its accounts, and its row offers to connect.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("Connect GitHub")).isEmpty(); },
        QStringLiteral("GitHub's Connect button")));
    person.look(QStringLiteral("disconnected"));

    // A sign-in opens its page in the browser; back in the app, the new account is listed.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connect GitHub")));
    ASSERT_TRUE(person.waitUntil([&] { return !browser.opened.isEmpty(); }, QStringLiteral("the sign-in page opened")));
    EXPECT_EQ(browser.opened.first().host(), QStringLiteral("github.com"));
    EXPECT_FALSE(person.seesText(QStringLiteral("demo-octo-two")));
    // The desktop tells the app it went behind the browser and came back.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo-two")));
    person.look(QStringLiteral("signed-in"));

    // Figma by a personal access token: a token Figma refuses says so and stays; a good one connects.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Figma details")));
    QWidget *useToken = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            useToken = shownNamed<QWidget>(QStringLiteral("connectedAppAddToken"));
            return useToken && person.sees(*useToken);
        },
        QStringLiteral("Figma's token button")));
    ASSERT_TRUE(person.click(useToken));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Give the token these scopes")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Connect Figma")));
    app.checks().expectFailedRequest("POST", "/api/v1/connected-apps/figma/token", 400,
        QStringLiteral("the person gives a token Figma refuses"));
    person.type(QStringLiteral("not-a-figma-token"));
    ASSERT_TRUE(person.click(QStringLiteral("Connect")));
    ASSERT_TRUE(person.waitToSee(
        QStringLiteral("Figma didn't accept this token. Check that it's copied whole and hasn't expired.")));
    person.look(QStringLiteral("figma-token-refused"));
    // The refused token is handed back selected: typing replaces it.
    person.type(QStringLiteral("figd_demo-token"));
    ASSERT_TRUE(person.click(QStringLiteral("Connect")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Give the token these scopes")); },
        QStringLiteral("the token sheet closed")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-illustrator")));
    EXPECT_EQ(app.backend().requests("POST", "/api/v1/connected-apps/figma/token").size(), 2);
    person.look(QStringLiteral("figma-token-saved"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConnectedAppsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
