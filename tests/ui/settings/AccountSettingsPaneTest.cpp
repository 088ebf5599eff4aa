// The account pane offscreen over its model: what each state shows, and the
// questions in front of signing out and deleting.

#include "ui/settings/AccountSettingsPane.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/settings/AccountSettingsCalls.h"
#include "ui/settings/SettingsValueRow.h"
#include "viewmodels/settings/AccountSettingsModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Runs the account pane over its real model while the test answers the requests by hand, so
// loading, saving and deleting can each be stopped halfway and looked at. SetUp gives the person a
// missing name, an empty organization and a filled role, then builds the pane; the calls base
// records each request with a reply the test finishes or fails. After a reply, events must be
// pumped before the pane is read. The confirm helper answers the message boxes that stand in front
// of signing out and deleting.
class AccountSettingsPaneTest : public ::testing::Test, protected test::AccountSettingsCalls
{
public:
    void SetUp() override
    {
        user.id = QStringLiteral("u1");
        user.email = QStringLiteral("ada@example.com");
        // The name stays unset while the organization is set but empty: two cases that the pane
        // has to show differently.
        user.profile = UserProfile{.organization = QString(), .role = QStringLiteral("Engineer")};
        person.set(user);
        pane = std::make_unique<AccountSettingsPane>(new AccountSettingsModel(accountDependencies(
            person, [](const AuthProfileAPI::UpdateProfileRequest &) { return QString(); }, [](const User &) {},
            [](FeatureAction) {})));
        pane->resize(560, 640);
    }

    void TearDown() override
    {
        // Requests still waiting are ended while the pane exists, then the pane goes, and the pump
        // runs what both left queued before the fixture's members are destroyed.
        failWaitingCalls();
        pane.reset();
        test::pumpEvents();
    }

    template <typename W>
    W *named(const QString &name) const
    {
        // Null when no widget has that name and type; callers that use the result directly rely on
        // the widget being there.
        return pane->findChild<W *>(name);
    }

    QString valueOf(const QString &row) const { return named<SettingsValueRow>(row)->value(); }

    // Confirms the question named name once it is open.
    bool confirm(const QString &name)
    {
        // The box may be created some passes after the click, so it is looked up again on each
        // pass and must also be visible. False means that it never opened.
        QMessageBox *box = nullptr;
        if (!test::pumpUntil([&] { return (box = pane->findChild<QMessageBox *>(name)) && box->isVisible(); }))
            return false;
        // The button's name is built from the question's: "account-delete-confirmation" gives
        // "account-delete-confirmationConfirm".
        box->findChild<QPushButton *>(name + QStringLiteral("Confirm"))->click();
        test::pumpEvents();
        return true;
    }

    test::AppTheme theme;
    User user;
    BackendUser person;
    std::unique_ptr<AccountSettingsPane> pane;
};

TEST_F(AccountSettingsPaneTest, TheProfileShowsNotSetOnlyForMissingValuesAndTheUsageOnceLoaded)
{
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    EXPECT_EQ(valueOf(QStringLiteral("account-name")), QStringLiteral("Not set"));
    EXPECT_EQ(valueOf(QStringLiteral("account-email")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(valueOf(QStringLiteral("account-organization")), QString()) << "present but empty";
    EXPECT_EQ(valueOf(QStringLiteral("account-role")), QStringLiteral("Engineer"));
    EXPECT_TRUE(named<QWidget>(QStringLiteral("account-usage-loading"))->isVisible());

    // The spending and message count come from one request and the number of wyrles from another;
    // both are answered before the loading row is expected to go. The cost 3.5 is shown with two
    // decimals, as "$3.50".
    stats.calls[0].reply.finish(UserStats{.messagesCount = 148, .totalCost = 3.5});
    wyrles.calls[0].reply.finish(3);
    test::pumpEvents();
    EXPECT_FALSE(named<QWidget>(QStringLiteral("account-usage-loading"))->isVisible());
    EXPECT_EQ(valueOf(QStringLiteral("account-spent")), QStringLiteral("$3.50"));
    EXPECT_EQ(valueOf(QStringLiteral("account-messages")), QStringLiteral("148"));
    EXPECT_EQ(valueOf(QStringLiteral("account-wyrles")), QStringLiteral("3"));
    test::grabAndSave(*pane, QStringLiteral("account-settings-pane"));

    named<QPushButton>(QStringLiteral("account-edit"))->click();
    EXPECT_TRUE(named<QWidget>(QStringLiteral("account-name-field"))->isVisible());
    EXPECT_FALSE(named<QWidget>(QStringLiteral("account-name"))->isVisible());
    EXPECT_TRUE(named<QWidget>(QStringLiteral("account-email"))->isVisible()) << "the e-mail cannot be edited";
    // The save's request is left unanswered on purpose, which holds the pane in its saving state
    // for the checks and the picture.
    named<QPushButton>(QStringLiteral("account-save"))->click();
    EXPECT_FALSE(named<QPushButton>(QStringLiteral("account-save"))->isEnabled()) << "while the save runs";
    EXPECT_TRUE(named<QPushButton>(QStringLiteral("account-cancel"))->isEnabled());
    test::grabAndSave(*pane, QStringLiteral("account-settings-pane-editing"));
}

TEST_F(AccountSettingsPaneTest, AFailedLoadSaysUsageIsUnavailable)
{
    pane->show();
    // Only the statistics request fails and the wyrle count is still waiting: one failure is
    // enough to call the usage unavailable.
    stats.calls[0].reply.fail(std::make_exception_ptr(Cancelled()));
    person.set(user); // the same person: nothing reloads
    test::pumpEvents();
    EXPECT_TRUE(named<QLabel>(QStringLiteral("account-usage-unavailable"))->isVisible());
}

TEST_F(AccountSettingsPaneTest, DeletionAsksTwiceAndSigningOutOnce)
{
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    named<QPushButton>(QStringLiteral("account-sign-out"))->click();
    ASSERT_TRUE(confirm(QStringLiteral("account-sign-out-confirmation")));
    // The request is left unanswered, so the deletion below is asked for while signing out is
    // still under way.
    ASSERT_TRUE(test::pumpUntil([&] { return signOuts.calls.size() == 1; }));

    named<QPushButton>(QStringLiteral("account-delete"))->click();
    ASSERT_TRUE(confirm(QStringLiteral("account-delete-confirmation")));
    test::pumpEvents();
    // The events were pumped first, so a deletion sent too early would have been recorded by now.
    EXPECT_TRUE(deletions.calls.isEmpty()) << "the first question only leads to the second";
    ASSERT_TRUE(confirm(QStringLiteral("account-final-delete-confirmation")));
    ASSERT_TRUE(test::pumpUntil([&] { return deletions.calls.size() == 1; }));
    // While the deletion runs its own button is blocked against a second request, but signing out
    // stays possible.
    EXPECT_FALSE(named<QPushButton>(QStringLiteral("account-delete"))->isEnabled());
    EXPECT_TRUE(named<QPushButton>(QStringLiteral("account-sign-out"))->isEnabled());

    // A deletion that ends without success must give the button back, or the person could not try
    // again.
    deletions.calls[0].reply.fail(std::make_exception_ptr(Cancelled()));
    test::pumpEvents();
    EXPECT_TRUE(named<QPushButton>(QStringLiteral("account-delete"))->isEnabled());
}

} // namespace
