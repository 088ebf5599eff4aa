// The Claude connection section in a window, over the real model against a
// helper and a backend on loopback: the one action of each state, what a
// click on it does, the reload on becoming active and the two links.

#include "ui/claude/ClaudeConnectionSection.h"

#include "platform/analytics/ApplicationActivity.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/support/OpenedLinks.h"
#include "tests/viewmodels/claude/ClaudeConnectionFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Case = ClaudeConnectionState::Case;
using namespace Qt::StringLiterals;

// Builds the section only on request, so a test can first set the helper's status, the accounts
// and the links that the first load will meet. The model, backend and helper come from the base
// fixture.
class ClaudeConnectionSectionTest : public ClaudeConnectionFixture
{
protected:
    // The window owns the section, which works on the base fixture's model, so it has to go before
    // the base tears down.
    void TearDown() override
    {
        window.reset();
        ClaudeConnectionFixture::TearDown();
    }

    // Returns once the first load has left the checking state, so callers can assert straight
    // away. It may be called several times in a test: the model is made anew and the new window
    // replaces the old one. The failure check is an EXPECT because ASSERT can't be used in a
    // function that returns a value.
    ClaudeConnectionSection &showSection(ClaudeConnectionLinks links = defaultLinks())
    {
        makeModel();
        window = std::make_unique<QWidget>();
        window->resize(560, 220);
        auto *layout = new QVBoxLayout(window.get());
        auto *section = new ClaudeConnectionSection(
            model,
            ClaudeConnectionSection::Services{.announcer = announcer, .activity = activity, .links = std::move(links)},
            [this](const QString &id) { connectedIds.append(id); }, window.get());
        layout->addWidget(section);
        layout->addStretch();
        window->show();
        EXPECT_TRUE(pumpUntil([this] { return model->state() != Case::checking; }));
        return *section;
    }

    static ClaudeConnectionLinks defaultLinks()
    {
        return {.helperDownloadPage = QUrl(QStringLiteral("https://quorell.example/download/helper")),
            .productDomain = QStringLiteral("quorell.example"),
            .claudeSetupPage = QUrl(QStringLiteral("https://docs.anthropic.example/claude-code/setup"))};
    }

    // Asks for visibility relative to the window, so buttons that exist but are hidden in the
    // current state are left out.
    QStringList visibleButtons() const
    {
        QStringList shown;
        for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(window.get()))
                shown.append(button->text());
        }
        return shown;
    }

    QString statusLine() const { return window->findChild<QLabel *>(QStringLiteral("ClaudeConnectionStatus"))->text(); }

    // Finds a button by its text, hidden ones included. If none matches, the failure is recorded
    // and the first button is returned, since a reference has to refer to something; the window
    // must therefore hold at least one button.
    QAbstractButton &button(const QString &text) const
    {
        for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>()) {
            if (candidate->text() == text)
                return *candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return *window->findChild<QAbstractButton *>();
    }

    const AppTheme theme;
    // Declared before the window and so destroyed after it, as the section is handed this object.
    ApplicationActivity activity;
    QStringList connectedIds;
    std::unique_ptr<QWidget> window;
};

TEST_F(ClaudeConnectionSectionTest, EachStateOffersItsOneAction)
{
    struct StateCase
    {
        const char *name;
        QByteArray status;
        QJsonArray accounts;
        QString line;
        QStringList buttons;
        bool connectedMark;
    };
    // Both lists hold the same account and differ only in its agent. That alone decides between
    // "Connected" and the notice about another computer.
    const QJsonArray boundHere{claudeAccount(QStringLiteral("acc-1"), QStringLiteral("agent-here"))};
    const QJsonArray elsewhere{claudeAccount(QStringLiteral("acc-1"), QStringLiteral("agent-elsewhere"))};
    const QByteArray signedInStatus = R"({"claude":{"installed":true,"signed_in":true,"subscription":"Max"}})";
    // The last case leaves out signed_in. A missing value counts neither as signed in nor as
    // signed out, so the section says it couldn't check and offers to try again.
    const QList<StateCase> cases{
        {"ready", signedInStatus, {}, QString::fromUtf8("Ready on this computer · Max"), {u"Connect Claude"_s}, false},
        {"connected", signedInStatus, boundHere, QStringLiteral("Connected"), {}, true},
        {"other computer", signedInStatus, elsewhere,
            QStringLiteral("This connection runs on another computer. Sign in to Claude there."),
            {u"Use this computer"_s}, false},
        {"signed out", R"({"claude":{"installed":true,"signed_in":false}})", {},
            QStringLiteral("Claude isn't signed in on this computer."), {u"Sign in to Claude"_s}, false},
        {"claude missing", R"({"claude":{"installed":false}})", {},
            QStringLiteral("Claude isn't installed on this computer."),
            {u"Install Claude from Anthropic"_s, u"Check Again"_s}, false},
        {"couldnt check", R"({"claude":{"installed":true}})", {},
            QStringLiteral("Couldn't check Claude on this computer."), {u"Check Again"_s}, false},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The status and the accounts must be in place before the section is shown, because
        // showing it starts the load that reads them.
        statusBody = c.status;
        serveAccounts(c.accounts);
        showSection();
        EXPECT_EQ(statusLine(), c.line);
        QStringList buttons = visibleButtons();
        // Both lists are sorted, so the check covers which buttons show and not their order.
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("ClaudeConnectedMark"))->isVisibleTo(window.get()),
            c.connectedMark);
        // Spaces become hyphens in the picture's name: "other computer" is saved as
        // ClaudeConnectionSection-other-computer.
        saveGrab(*window, QStringLiteral("ClaudeConnectionSection-") + QString::fromUtf8(c.name).replace(u' ', u'-'));
    }
}

TEST_F(ClaudeConnectionSectionTest, AHelperToInstallIsCheckedAgainWhenThePersonComesBack)
{
    // Not running and not installed are set together, which leads to the download offer.
    helperRunning = false;
    launcher.installedAt.reset();
    OpenedLinks urls;
    showSection();
    EXPECT_EQ(statusLine(), QStringLiteral("Quorell Helper isn't installed on this computer."));
    saveGrab(*window, QStringLiteral("ClaudeConnectionSection-helper-not-installed"));
    clickThroughWindow(button(QStringLiteral("Download Quorell Helper")));
    EXPECT_EQ(urls.opened, QList<QUrl>{defaultLinks().helperDownloadPage});

    helperRunning = true;
    // Taken after the first load, so the checks below count only what becoming active causes.
    const qsizetype loads = backend.requests("GET", "/api/v1/provider-accounts").size();
    Q_EMIT activity.becameActive();
    ASSERT_TRUE(pumpUntil([&] { return model->state() == ClaudeConnectionState::ready(std::nullopt); }));
    EXPECT_EQ(backend.requests("GET", "/api/v1/provider-accounts").size(), loads + 1);

    // In any other state coming back changes nothing.
    Q_EMIT activity.becameActive();
    // Lets an unwanted load reach the backend before the count is compared. The state is ready by
    // now, so the total must still be one above the starting count.
    pumpEvents();
    EXPECT_EQ(backend.requests("GET", "/api/v1/provider-accounts").size(), loads + 1);
}

TEST_F(ClaudeConnectionSectionTest, LinksOpenOnlyWebPages)
{
    // Claude has to be missing, because that state offers the install button this test clicks.
    statusBody = R"({"claude":{"installed":false}})";
    OpenedLinks urls;
    ClaudeConnectionLinks links = defaultLinks();
    // A file URL stands in for the setup page. The button still shows, but clicking it must open
    // nothing.
    links.claudeSetupPage = QUrl(QStringLiteral("file:///etc/passwd"));
    showSection(links);
    clickThroughWindow(button(QStringLiteral("Install Claude from Anthropic")));
    pumpEvents();
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(ClaudeConnectionSectionTest, ConnectTellsTheHostOnlyOfAnAccountItMade)
{
    // Only the first attempt to create an account fails. The test replaces this route before its
    // second attempt.
    backend.on("POST", "/api/v1/provider-accounts").once(fake::Reply::json(QJsonObject(), 500));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize").always(fake::Reply::json(QJsonObject()));
    showSection();
    clickThroughWindow(button(QStringLiteral("Connect Claude")));
    EXPECT_TRUE(visibleButtons().isEmpty()) << "only the progress shows while connecting";
    passTimeUntil([&] { return model->state() != Case::connecting; });
    EXPECT_EQ(statusLine(), QStringLiteral("Claude couldn't be connected. Try again."));
    EXPECT_EQ(visibleButtons(), QStringList{QStringLiteral("Check Again")});
    // The failed attempt made no account, so the host's callback must not have run.
    EXPECT_TRUE(connectedIds.isEmpty());
    saveGrab(*window, QStringLiteral("ClaudeConnectionSection-failed"));

    clickThroughWindow(button(QStringLiteral("Check Again")));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Ready on this computer"));

    // The new account carries this computer's agent, matching the "Connected" line expected below.
    backend.on("POST", "/api/v1/provider-accounts")
        .always(fake::Reply::json(claudeAccount(QStringLiteral("acc-new"), QStringLiteral("agent-here")), 201));
    clickThroughWindow(button(QStringLiteral("Connect Claude")));
    passTimeUntil([&] { return model->state() != Case::connecting; });
    // The whole list is compared, so this also shows that the callback ran once over both
    // attempts.
    EXPECT_EQ(connectedIds, QStringList{QStringLiteral("acc-new")});
    EXPECT_EQ(statusLine(), QStringLiteral("Connected"));
}

TEST_F(ClaudeConnectionSectionTest, ACheckAgainThatANewerLoadSupersededSaysNothing)
{
    // Without signed_in the first load ends in couldntCheck, the state whose Check Again button
    // starts the load to be overtaken.
    statusBody = R"({"claude":{"installed":true}})";
    showSection();
    // Holds the accounts request of the clicked check, keeping that load open while a newer one
    // runs to its end.
    std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/provider-accounts").hold();
    clickThroughWindow(button(QStringLiteral("Check Again")));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // Shown again: a newer load, answered first.
    window->hide();
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return helper.requests("GET", "/v1/status").size() == 2; }));
    // Reached while the held request is still unanswered, so this result can't come from the older
    // load.
    ASSERT_TRUE(pumpUntil([&] { return model->state() == Case::couldntCheck; }));
    // The older answer now arrives last. It must neither change the state nor be announced,
    // although a click had asked for it.
    held->release(fake::Reply::json(QJsonArray()));
    pumpUntil([&] { return held->isReleased(); });
    pumpEvents();
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(model->state(), Case::couldntCheck);
}

} // namespace
} // namespace quorell::test
