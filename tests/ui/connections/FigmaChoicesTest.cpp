/*
 * Shows the FigmaChoices part in a settings form and checks its text, adding by link and removing.
 * Chosen files and projects come from a WyrleConnectedAppsModel whose loads and changes are
 * answered by a deferred manager, while pasted links are resolved through the fake backend. A
 * successful add therefore passes through three scripted answers: the resolve, the change and the
 * load that brings the new row. show() loads the model before it builds the part, since the part
 * is given the loaded binding.
 */
#include "ui/connections/FigmaChoices.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/connections/WyrleConnectedAppsFixture.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The binding and the account share the id "acc-1", which ties the resources to the account.
// withToken set to false stands for an account that was signed in to, and true for one connected
// with a token; the part words its limits differently for the two.
WyrleConnectedApps figmaSectionApps(WyrleAppResources resources, bool withToken)
{
    return WyrleConnectedApps{
        .bindings = {{.provider = u8("figma"),
            .connectedAccountId = u8("acc-1"),
            .displayName = u8("Ada"),
            .accountStatus = u8("connected"),
            .resourceConfig = std::move(resources)}},
        .accounts = {{.id = u8("acc-1"),
            .provider = u8("figma"),
            .displayName = u8("Ada"),
            .status = u8("connected"),
            .connectedWithToken = withToken}},
    };
}

class FigmaChoicesTest : public APIClientFixture
{
protected:
    void TearDown() override
    {
        // A change that is still waiting is failed and the test clock moved on three seconds, so
        // that work held by either can end while the model and the window are still there.
        manager.appChanges.failWaiting(connectionsCancellation());
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
    }

    // Meant for one call per test: the window takes its layout here, and Qt refuses a second
    // layout on the same widget.
    void show(const WyrleConnectedApps &apps)
    {
        // Captured by value, because tests pass a temporary that is gone once show() returns,
        // while this reply stays in place for later loads.
        manager.appLoads.autoReply = [apps](const QString &) { return std::optional<WyrleConnectedApps>(apps); };
        runTask(connections.load());
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *form = new SettingsForm;
        column->addWidget(form);
        // The binding is dereferenced unchecked, so the apps passed in must include one for
        // "figma". The callbacks only count, which lets a test tell one call from two.
        form->addPart(new FigmaChoices({.wyrle = {.id = u8("w1"), .name = u8("Studio")},
                                           .binding = *connections.binding(u8("figma")),
                                           .onFailure = [this] { ++failures; },
                                           .useToken = [this] { ++tokenAsks; }},
            connections, {.pickers = *pickers, .clock = clock, .announcer = announcer}));
        window.resize(640, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        pumpEvents();
    }

    bool seesText(const QString &text) const
    {
        // Matches part of a label, so a test can give just the start of a long sentence. A label
        // in the tree that isn't on screen doesn't count.
        for (QLabel *label : window.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(text))
                return true;
        }
        return false;
    }

    // Null when no such button is on screen, which lets a test wait for a row to appear. The name
    // must match in full: "Site" finds only "Remove Site".
    QToolButton *removeButton(const QString &name) const
    {
        for (QToolButton *button : window.findChildren<QToolButton *>()) {
            if (button->isVisible() && button->accessibleName() == u8("Remove ") + name)
                return button;
        }
        return nullptr;
    }

    // Members are destroyed from the last to the first. The window, and with it the part it holds,
    // goes before the announcer, the model, the manager and the pickers that the part was given;
    // keep it below them.
    std::unique_ptr<WyrleResourcePickers> pickers;
    DeferredConnectionsManager manager;
    RecordedSurfaceViews analytics;
    WyrleConnectedAppsModel connections{u8("w1"), {.manager = manager, .analytics = analytics.service()}};
    RecordingAnnouncer announcer;
    AppTheme theme;
    QWidget window;
    int failures = 0;
    int tokenAsks = 0;
};

TEST_F(FigmaChoicesTest, ASignedInAccountWithOnlyProjectsSaysTheyAreNotReached)
{
    show(figmaSectionApps({.folders = QList<WyrleAppResources::FigmaFolder>{{.id = u8("P1"), .name = u8("Site")}}},
        false));
    EXPECT_TRUE(seesText(u8("No files")));
    EXPECT_FALSE(seesText(u8("No projects")));
    EXPECT_TRUE(seesText(u8("Not reached while this account is signed in")));
    EXPECT_TRUE(seesText(u8("Only projects are chosen, and this account can't reach them, so agents in Studio")));
    EXPECT_TRUE(seesText(u8("Figma doesn't let apps you sign in to list a project's files.")));
    ASSERT_NE(removeButton(u8("Site")), nullptr);
    // The button must stay at least 44 wide, however small its icon, to be easy to hit.
    EXPECT_GE(removeButton(u8("Site"))->width(), 44);
    grabAndSave(window, u8("figma-choices-signed-in"));
    clickThroughWindow(*window.findChild<QPushButton *>(u8("figma-use-token")));
    EXPECT_EQ(tokenAsks, 1);
}

TEST_F(FigmaChoicesTest, APastedLinkIsAddedAndTheRowsFollowTheModel)
{
    show(figmaSectionApps({}, true));
    EXPECT_TRUE(seesText(u8("No projects")));
    EXPECT_TRUE(seesText(u8("Nothing is chosen, so agents in Studio can't open any Figma file.")));
    auto *add = window.findChild<QPushButton *>(u8("figma-add"));
    EXPECT_FALSE(add->isEnabled());
    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(fake::Reply::json(
            QJsonObject{{u8("kind"), u8("folder")}, {u8("id"), u8("P7")}, {u8("name"), u8("Brand")}}));
    // The row isn't added by the view itself: it shows up once the model loads apps that include
    // P7. Without this new reply, loads would go on giving the empty choice from show().
    manager.appLoads.autoReply = [](const QString &) {
        return std::optional<WyrleConnectedApps>(figmaSectionApps(
            {.files = QList<WyrleAppResources::DriveFile>{},
                .folders = QList<WyrleAppResources::FigmaFolder>{{.id = u8("P7"), .name = u8("Brand")}}},
            true));
    };
    // The optional is filled and holds a null exception pointer, which means the change is
    // answered and has no error. It is not an empty optional.
    manager.appChanges.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    QTest::keyClicks(window.findChild<QLineEdit *>(u8("figma-link")), u8("https://figma.com/files/project/P7"));
    EXPECT_TRUE(add->isEnabled());
    clickThroughWindow(*add);
    ASSERT_TRUE(pumpUntil([&] { return removeButton(u8("Brand")) != nullptr; }));
    EXPECT_TRUE(seesText(u8("Includes files added to this folder later")));
    // Only a successful add clears the link, so the field is ready for the next one.
    EXPECT_EQ(window.findChild<QLineEdit *>(u8("figma-link"))->text(), QString());
    EXPECT_EQ(announcer.texts(), QStringList{u8("Added Brand")});
    grabAndSave(window, u8("figma-choices-added"));

    // From here changes are answered with a 500. The failed removal has to reach the owner through
    // onFailure, once.
    manager.appChanges.autoReply = [](const QString &) {
        return std::optional<std::exception_ptr>(connectionsFailure(500));
    };
    clickThroughWindow(*removeButton(u8("Brand")));
    ASSERT_TRUE(pumpUntil([&] { return failures == 1; }));
}

TEST_F(FigmaChoicesTest, AFailedAddShowsItsSentenceUnderAdd)
{
    show(figmaSectionApps({}, true));
    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(fake::Reply::json(QJsonObject{{u8("detail"), u8("not a link")}}, 422));
    QTest::keyClicks(window.findChild<QLineEdit *>(u8("figma-link")), u8("hello"));
    QTest::keyClick(window.findChild<QLineEdit *>(u8("figma-link")), Qt::Key_Return);
    // Found before the reply arrives, so the label must exist from the start and be shown on
    // failure, not created then.
    auto *error = window.findChild<QLabel *>(u8("figma-add-error"));
    ASSERT_TRUE(pumpUntil([&] { return error->isVisible(); }));
    // The part's own sentence is shown for the 422; the backend's "not a link" never reaches the
    // label.
    EXPECT_EQ(error->text(), u8("That isn't a Figma file or project link."));
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    grabAndSave(window, u8("figma-choices-failed"));
}

} // namespace
} // namespace quorell::test
