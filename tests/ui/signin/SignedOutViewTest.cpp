/*
 * Drives the signed-out page as a person would, by clicks, keys and Tab, and reads back what it
 * shows, announces and reports. The view is built over doubles whose session calls stay open until
 * a test ends them with finish or fail, so the state during a sign-in can be checked without a
 * race. Clicks that start something go through clickAndSettle, which pumps events so the doubles
 * have seen the result before the checks run. Several tests also save a picture of the view.
 */
#include "ui/signin/SignedOutView.h"

#include "services/auth/AppAuthError.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/ui/signin/SignInTestSupport.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/EmailAuthScreen.h"
#include "ui/signin/MethodButton.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// Each test gets its own shown view over its own doubles, so recorded calls, events and
// announcements start from nothing.
class SignedOutViewTest : public ::testing::Test
{
protected:
    // The size gives the regular layout, which the compact test relies on before it narrows the
    // view. The pump lets the first showing be reported, so tests start with one viewed event
    // already recorded.
    void SetUp() override
    {
        view = std::make_unique<SignedOutView>(doubles.services());
        view->resize(720, 620);
        view->show();
        test::pumpEvents();
    }

    // The view goes first, so a call left waiting, say after a failed ASSERT, ends with no view
    // there to react. The last pump lets whatever that resumes run while the doubles still exist.
    void TearDown() override
    {
        view.reset();
        doubles.manager.finishAll();
        test::pumpEvents();
    }

    // Finds a button by its id, such as signin-google. The check is an EXPECT because ASSERT
    // returns without a value, which a function returning a reference can't do.
    MethodButton &button(const char *name) const
    {
        MethodButton *found = view->methodButton(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    AuthErrorLine &errorLine() const { return *view->findChild<AuthErrorLine *>(QStringLiteral("signin-error")); }

    // Clicks, then lets the started sign-in reach the session.
    void clickAndSettle(QWidget &target)
    {
        QTest::mouseClick(&target, Qt::LeftButton);
        test::pumpEvents();
    }

    // Keeps the recorded names that contain the event's name, so the size of the list is how often
    // the page reported its showing, whatever else was recorded.
    QStringList viewedEvents() const
    {
        return doubles.analytics.names().filter(QStringLiteral("preauth_onboarding_viewed"));
    }

    // Declared before the view and so destroyed after it, since the view's services are made from
    // these objects.
    test::SignInDoubles doubles;
    test::AppTheme appTheme;
    std::unique_ptr<SignedOutView> view;
};

// The page's scroll is no stop of its own: Tab goes from one way of signing
// in to the next and round again.
TEST_F(SignedOutViewTest, TabGoesRoundTheWaysToSignInWithoutStoppingOnThePage)
{
    const QList<QWidget *> reached = test::tabWalkFrom(button("signin-google"));
    EXPECT_TRUE(reached.contains(&button("signin-github")));
    EXPECT_TRUE(reached.contains(&button("signin-email")));
    for (QWidget *stop : reached)
        EXPECT_EQ(qobject_cast<QScrollArea *>(stop), nullptr) << "Tab stops on the page's scroll";
}

// Continue with Email leaves no input focused, and what holds the keyboard
// is named as the screen's title says, in either mode.
TEST_F(SignedOutViewTest, TheEmailScreenOpensWithTheKeyboardOnItsNamedScreen)
{
    // Qt reports no focus widget while the application has no active window, so the focus checks
    // below need the activation to have happened.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    clickAndSettle(button("signin-email"));
    ASSERT_TRUE(view->showEmail());
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(view->emailScreen()->focusedField(), std::nullopt);
    EXPECT_EQ(test::accessibleNameOf(*focused), QStringLiteral("Sign In"));
    QTest::mouseClick(view->emailScreen()->findChild<QAbstractButton *>(QStringLiteral("signin-mode-switch")),
        Qt::LeftButton);
    test::pumpEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(test::accessibleNameOf(*QApplication::focusWidget()), QStringLiteral("Create Account"));
}

TEST_F(SignedOutViewTest, ReportsItsShowingOnceAcrossTheEmailScreen)
{
    EXPECT_EQ(viewedEvents().size(), 1);
    clickAndSettle(button("signin-email"));
    ASSERT_TRUE(view->showEmail());
    // Going back shows the page a second time, yet the count must stay at one.
    view->setShowEmail(false);
    test::pumpEvents();
    EXPECT_FALSE(view->showEmail());
    EXPECT_EQ(viewedEvents().size(), 1);
    test::grabAndSave(*view, QStringLiteral("signin-signed-out-regular"));
}

TEST_F(SignedOutViewTest, ProviderSignInRunsOnceWhileTheOthersAreDimmed)
{
    clickAndSettle(button("signin-github"));
    // The second click lands while the first sign-in is still held, and must not start another.
    clickAndSettle(button("signin-github"));
    EXPECT_EQ(doubles.manager.operations(), QStringList{QStringLiteral("signInWithGitHub")});
    // The working button stays enabled, so its refusal of the second click does not come from
    // being disabled.
    EXPECT_TRUE(button("signin-github").isEnabled());
    EXPECT_TRUE(button("signin-github").isWorking());
    EXPECT_TRUE(button("signin-google").isDimmed());
    EXPECT_TRUE(button("signin-email").isDimmed());
    // The logo is a stack of pages: the spinner is the current page during the sign-in and must
    // have given way once it ends.
    const auto *logo = static_cast<QStackedWidget *>(button("signin-github").logo());
    EXPECT_NE(qobject_cast<SmallSpinner *>(logo->currentWidget()), nullptr);
    test::grabAndSave(*view, QStringLiteral("signin-signed-out-github-working"));

    // Dimmed buttons still receive the clicks, but neither a second session call nor the email
    // screen may come of them.
    clickAndSettle(button("signin-google"));
    clickAndSettle(button("signin-email"));
    EXPECT_EQ(doubles.manager.calls().size(), 1);
    EXPECT_FALSE(view->showEmail());
    EXPECT_EQ(doubles.announcer.texts(), QStringList{QStringLiteral("Signing in")});

    // Index 0 is the one call the session holds.
    doubles.manager.finish(0);
    EXPECT_FALSE(button("signin-google").isDimmed());
    EXPECT_FALSE(button("signin-email").isDimmed());
    EXPECT_EQ(qobject_cast<SmallSpinner *>(logo->currentWidget()), nullptr);
    // The screen sends nothing of its own for the sign-in.
    EXPECT_EQ(doubles.analytics.names(), QStringList{QStringLiteral("preauth_onboarding_viewed")});
}

TEST_F(SignedOutViewTest, FailedSignInShowsItsTextUntilTheEmailScreenOpens)
{
    clickAndSettle(button("signin-google"));
    doubles.manager.fail(0, AppAuthError(AppAuthError::Code::networkError));
    ASSERT_TRUE(errorLine().isVisible());
    EXPECT_EQ(errorLine().message(), QStringLiteral("Network connection error. Please try again."));
    EXPECT_EQ(doubles.announcer.texts().last(), QStringLiteral("Network connection error. Please try again."));
    test::grabAndSave(*view, QStringLiteral("signin-signed-out-error"));

    clickAndSettle(button("signin-email"));
    // Opening the email screen clears the error in the view model itself, so going back can't
    // bring the old text up again.
    EXPECT_FALSE(view->viewModel().showError());
    view->setShowEmail(false);
    test::pumpEvents();
    EXPECT_FALSE(errorLine().isVisible());
}

TEST_F(SignedOutViewTest, ComingBackKeepsTheAddressAndDropsThePasswords)
{
    clickAndSettle(button("signin-email"));
    EmailAuthScreen *email = view->emailScreen();
    ASSERT_NE(email, nullptr);
    QTest::keyClicks(email->field(EmailAuthScreen::Field::email)->editor(), QStringLiteral("me@example.com"));
    QTest::keyClicks(email->field(EmailAuthScreen::Field::password)->editor(), QStringLiteral("Abcdefg1!"));
    QTest::mouseClick(email->findChild<QAbstractButton *>(QStringLiteral("signin-mode-switch")), Qt::LeftButton);
    // The screen is asked for again after the mode switch, and the confirm field exists just in
    // sign-up mode: the end of this test finds none in sign-in mode.
    email = view->emailScreen();
    QTest::keyClicks(email->field(EmailAuthScreen::Field::confirmPassword)->editor(), QStringLiteral("Abcdefg1"));
    ASSERT_EQ(view->viewModel().mode(), AuthFlowMode::signup);

    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("signin-back")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(view->showEmail());
    // Back also returns the mode to sign-in, though the screen was left in sign-up.
    EXPECT_EQ(view->viewModel().mode(), AuthFlowMode::signin);
    EXPECT_EQ(view->viewModel().email(), QStringLiteral("me@example.com"));
    EXPECT_EQ(view->viewModel().password(), QString());
    EXPECT_EQ(view->viewModel().confirmPassword(), QString());

    clickAndSettle(button("signin-email"));
    email = view->emailScreen();
    EXPECT_EQ(email->field(EmailAuthScreen::Field::email)->text(), QStringLiteral("me@example.com"));
    EXPECT_EQ(email->field(EmailAuthScreen::Field::password)->text(), QString());
    EXPECT_EQ(email->field(EmailAuthScreen::Field::confirmPassword), nullptr);
}

TEST_F(SignedOutViewTest, CompactLayoutTakesTheFullWidth)
{
    const MethodButton &google = button("signin-google");
    EXPECT_FALSE(view->isCompact());
    EXPECT_LE(google.width(), SignedOutView::columnWidth);
    // The button's middle in the view's coordinates: at 720 wide it must lie between 358 and 362.
    const int centre = google.mapTo(view.get(), QPoint(google.width() / 2, 0)).x();
    EXPECT_NEAR(centre, view->width() / 2, 2);

    view->resize(380, 700);
    test::pumpEvents();
    EXPECT_TRUE(view->isCompact());
    // Full width means the view less 24 on each side, 332 here.
    EXPECT_EQ(google.width(), 380 - 2 * 24);
    // The buttons sit at the bottom, the fine print 24 above the edge.
    const QWidget &finePrint = *view->findChild<QWidget *>(QStringLiteral("TermsFinePrint"));
    // The bottom edge of the fine print in the view's coordinates, which must lie within 2 of 676.
    const int finePrintBottom = finePrint.mapTo(view.get(), QPoint(0, finePrint.height())).y();
    EXPECT_NEAR(finePrintBottom, 700 - 24, 2);
    test::grabAndSave(*view, QStringLiteral("signin-signed-out-compact"));
}

TEST_F(SignedOutViewTest, FollowsTheDarkAppearance)
{
    // The scheme changes after the view is shown, so this covers a live change and not just a dark
    // start.
    appTheme.setScheme(ColorScheme::dark);
    test::pumpEvents();
    const QImage image = test::grabAndSave(*view, QStringLiteral("signin-signed-out-dark"));
    EXPECT_TRUE(test::nearColor(image.pixelColor(4, 4), stoneColor(StoneColor::background, ColorScheme::dark)));
    const MethodButton &email = button("signin-email");
    // A point 6 px in from the button's left edge and half way down, to sample its fill.
    const QPoint inside = email.mapTo(view.get(), QPoint(6, email.height() / 2));
    EXPECT_TRUE(test::nearColor(image.pixelColor(inside), stoneColor(StoneColor::surface, ColorScheme::dark), 4));
}

} // namespace
} // namespace quorell
