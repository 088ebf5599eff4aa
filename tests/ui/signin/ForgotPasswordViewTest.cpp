/*
 * Checks the password reset sheet from opening to closing: what it sends, what it shows while
 * waiting and afterwards, and which analytics events it reports. The manager holds each request
 * until a test finishes or fails it by index. The sheet deletes itself when closed and the fixture
 * watches it through a QPointer, so a null pointer is how a test sees that it is gone. The
 * manager, analytics and announcer belong to the fixture and outlive the sheet, which lets a test
 * reopen it or complete a request after it has closed.
 */
#include "ui/signin/ForgotPasswordView.h"

#include "services/auth/AppAuthError.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/signin/AuthFlowDoubles.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Used for both the label and the announcement, so the two are held to the same wording.
const QString sentText = QStringLiteral("If this email is associated with an account, a reset password link was sent.");

class ForgotPasswordViewTest : public ::testing::Test
{
protected:
    // Creates a new sheet each time, so a test may call it again once the previous one is gone.
    // Focus needs an active window, so the sheet is activated after it has been exposed.
    ForgotPasswordView &open()
    {
        sheet = new ForgotPasswordView(manager, analytics, announcer);
        // Makes closing delete the sheet. Qt defers that deletion, so the tests pump events before
        // they expect the pointer to be null.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QApplication::setActiveWindow(sheet);
        return *sheet;
    }

    ~ForgotPasswordViewTest() override
    {
        // Deleting null is harmless, so this also covers tests that have closed the sheet. Pending
        // requests are finished only after it is gone, and the pump then runs what they queued.
        delete sheet.data();
        manager.finishAll();
        test::pumpEvents();
    }

    QLineEdit *field() const { return sheet->findChild<AuthField *>(QStringLiteral("forgotPasswordEmail"))->editor(); }
    QAbstractButton *button(const char *name) const { return sheet->findChild<QAbstractButton *>(QLatin1String(name)); }
    // False for a part that is missing as well as for one that is hidden, so tests don't depend on
    // which of the two the sheet does.
    bool shows(const char *name) const
    {
        const auto *part = sheet->findChild<QWidget *>(QLatin1String(name));
        return part && part->isVisibleTo(sheet);
    }
    // Adds to the text already there, so two calls with a single blank give two blanks.
    void type(const QString &text)
    {
        field()->setFocus();
        QTest::keyClicks(field(), text);
    }
    // Keeps only the events whose names begin with "password_reset", in the order they were
    // reported, so other events don't disturb the comparisons.
    QStringList resetEvents() const
    {
        QStringList names = analytics.names();
        names.removeIf([](const QString &name) { return !name.startsWith(QStringLiteral("password_reset")); });
        return names;
    }

    test::HeldAuthFlowManager manager;
    test::RecordingAuthFlowAnalytics analytics;
    test::RecordingAnnouncer announcer;
    // Turns null by itself when the sheet is deleted. The helpers above use it unchecked, so they
    // need an open sheet.
    QPointer<ForgotPasswordView> sheet;
};

TEST_F(ForgotPasswordViewTest, AnEmptyAddressSendsNothingAndBlanksAreSentAsTyped)
{
    open();
    EXPECT_EQ(resetEvents(), QStringList{QStringLiteral("password_reset_view_opened")});
    EXPECT_FALSE(button("forgotPasswordSend")->isEnabled());
    // Return is tried as well as the button's state, because the key could reach the send action
    // without going through the disabled button.
    QTest::keyClick(field(), Qt::Key_Return);
    test::pumpEvents();
    EXPECT_TRUE(manager.calls().isEmpty());
    test::saveGrab(*sheet, QStringLiteral("ForgotPasswordView-Empty"));

    type(QStringLiteral(" "));
    EXPECT_TRUE(button("forgotPasswordSend")->isEnabled());
    type(QStringLiteral(" "));
    QTest::mouseClick(button("forgotPasswordSend"), Qt::LeftButton);
    test::pumpEvents();
    ASSERT_EQ(manager.operations(), QStringList{QStringLiteral("sendPasswordReset")});
    // Only an empty address is held back. Two blanks count as an address and are sent untrimmed.
    EXPECT_EQ(manager.calls().first().email, QStringLiteral("  "));
}

TEST_F(ForgotPasswordViewTest, ReturnSendsOnceAndTheFormWaitsForTheAnswer)
{
    open();
    type(QStringLiteral("demo@example.com"));
    QTest::keyClick(field(), Qt::Key_Return);
    // The second Return comes before any events are pumped, so the form has to refuse it at once,
    // without waiting for the event loop. One call in the list proves that it does.
    QTest::keyClick(field(), Qt::Key_Return);
    test::pumpEvents();
    ASSERT_EQ(manager.calls().size(), 1);
    EXPECT_EQ(manager.calls().first().email, QStringLiteral("demo@example.com"));
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(button("forgotPasswordSend")->isEnabled());
    EXPECT_TRUE(shows("forgotPasswordCancel"));
    test::saveGrab(*sheet, QStringLiteral("ForgotPasswordView-Sending"));

    // Answers the only request, which replaces the form with the confirmation and Cancel with
    // Done.
    manager.finish(0);
    test::pumpEvents();
    EXPECT_FALSE(shows("forgotPasswordEmail"));
    EXPECT_TRUE(shows("forgotPasswordSent"));
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("forgotPasswordSent"))->text(), sentText);
    EXPECT_TRUE(announcer.texts().contains(sentText));
    EXPECT_FALSE(shows("forgotPasswordCancel"));
    EXPECT_TRUE(shows("forgotPasswordDone"));
    test::saveGrab(*sheet, QStringLiteral("ForgotPasswordView-Sent"));

    // Done closes with nothing more to report.
    const qsizetype events = analytics.events().size();
    QTest::mouseClick(button("forgotPasswordDone"), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(sheet);
    // The count was taken before Done was clicked, so an event of any name would show here, not
    // just one that resetEvents() lets through.
    EXPECT_EQ(analytics.events().size(), events);
    EXPECT_EQ(resetEvents(),
        (QStringList{QStringLiteral("password_reset_view_opened"), QStringLiteral("password_reset_attempt"),
            QStringLiteral("password_reset_success")}));
}

TEST_F(ForgotPasswordViewTest, AFailureKeepsTheAddressAndShowsTheErrorUntilTheNextSend)
{
    open();
    type(QStringLiteral("nobody@example"));
    QTest::mouseClick(button("forgotPasswordSend"), Qt::LeftButton);
    test::pumpEvents();
    manager.fail(0, AppAuthError(AppAuthError::Code::networkError));
    test::pumpEvents();
    EXPECT_EQ(field()->text(), QStringLiteral("nobody@example"));
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_TRUE(button("forgotPasswordSend")->isEnabled());
    ASSERT_TRUE(shows("forgotPasswordError"));
    EXPECT_EQ(sheet->findChild<AuthErrorLine *>(QStringLiteral("forgotPasswordError"))->message(),
        QStringLiteral("Network connection error. Please try again."));
    test::saveGrab(*sheet, QStringLiteral("ForgotPasswordView-Failed"));

    QTest::mouseClick(button("forgotPasswordSend"), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(shows("forgotPasswordError"));
    // The second request is still pending, so the error went away when it started and not because
    // it succeeded.
    EXPECT_EQ(manager.calls().size(), 2);
}

TEST_F(ForgotPasswordViewTest, CancelReportsWhetherAnAddressWasTyped)
{
    for (const bool typed : {false, true}) {
        // Names the pass in a failure message, since both run the same checks.
        SCOPED_TRACE(typed);
        open();
        if (typed)
            type(QStringLiteral("a"));
        QTest::mouseClick(button("forgotPasswordCancel"), Qt::LeftButton);
        test::pumpEvents();
        EXPECT_FALSE(sheet);
        ASSERT_EQ(analytics.events().last().name, QStringLiteral("password_reset_cancelled"));
        // The parameter tells whether there was text in the field: false for the untouched form,
        // true after a single "a". The address itself isn't among the parameters.
        EXPECT_EQ(analytics.events().last().parameters,
            (AnalyticsParameters{{QStringLiteral("email_entered"), AnalyticsValue(typed)}}));
    }
}

TEST_F(ForgotPasswordViewTest, EscapeClosesSilentlyAndAReopenedSheetStartsEmpty)
{
    open();
    type(QStringLiteral("demo@example.com"));
    // Escape closes the sheet without the cancelled event that the Cancel button reports, so the
    // list still holds just the opening.
    QTest::keyClick(field(), Qt::Key_Escape);
    test::pumpEvents();
    EXPECT_FALSE(sheet);
    EXPECT_EQ(resetEvents(), QStringList{QStringLiteral("password_reset_view_opened")});

    open();
    EXPECT_TRUE(field()->text().isEmpty());
    // The analytics double is shared by both sheets, so one opened event from each is expected.
    EXPECT_EQ(resetEvents(),
        (QStringList{QStringLiteral("password_reset_view_opened"), QStringLiteral("password_reset_view_opened")}));
}

TEST_F(ForgotPasswordViewTest, ASendOutlivesTheClosedSheet)
{
    open();
    type(QStringLiteral("demo@example.com"));
    QTest::mouseClick(button("forgotPasswordSend"), Qt::LeftButton);
    test::pumpEvents();
    ASSERT_EQ(manager.calls().size(), 1);
    // Cancel still works while a request is pending and closes the sheet without waiting for the
    // answer.
    QTest::mouseClick(button("forgotPasswordCancel"), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(sheet);
    manager.finish(0);
    test::pumpEvents();
    // The success is reported although the sheet was deleted before the answer came, so handling
    // the answer can't depend on the sheet still being there.
    EXPECT_EQ(analytics.names().last(), QStringLiteral("password_reset_success"));
}

} // namespace
} // namespace quorell
