/*
 * Drives the email form with simulated key presses and clicks, then checks the widgets, the view
 * model and the calls that reached the sign-in double. The form is hosted in a real SignedOutView,
 * so its model and the back button come from that outer view. A request started by a test stays
 * pending until the test fails it by its index in the call list, which leaves time to look at the
 * loading state. Events are pumped after an action whose effects arrive through the event loop,
 * and parts are looked up again after a change because the screen may have replaced them.
 */
#include "ui/signin/EmailAuthScreen.h"

#include "services/auth/AppAuthError.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/signin/SignInTestSupport.h"
#include "ui/signin/AuthBlock.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/AuthPrimaryButton.h"
#include "ui/signin/PasswordRulesView.h"
#include "ui/signin/SignedOutView.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace quorell {
namespace {

using Field = EmailAuthScreen::Field;

// The screen inside the signed-out screen, pushed, in an active window.
class EmailAuthScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view is built on the services of the doubles, so the doubles have to exist first and
        // outlive it.
        view = std::make_unique<SignedOutView>(doubles.services());
        view->resize(720, 680);
        view->show();
        view->activateWindow();
        // Qt gives keyboard focus only within an active window. Without this wait,
        // QApplication::focusWidget() could be null and the focus checks would fail for reasons
        // unrelated to the screen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // The screen exists for the tests only once the email step is switched on, and the pump
        // that follows lets it be laid out before a test looks up its parts.
        view->setShowEmail(true);
        test::pumpEvents();
    }

    // The view goes first, while requests may still be pending, as after the retry that ends the
    // locking test. Then finishAll() completes what is left, and the last pump runs whatever that
    // queued, so nothing carries over into the next test.
    void TearDown() override
    {
        view.reset();
        doubles.manager.finishAll();
        test::pumpEvents();
    }

    EmailAuthScreen &screen() const { return *view->emailScreen(); }
    AuthFlowViewModel &model() const { return view->viewModel(); }
    QLineEdit *editor(Field field) const { return screen().field(field)->editor(); }

    // Finds a part by object name and returns null both when it is absent and when it is hidden,
    // so tests can read null as "not shown". The default type suits buttons; other parts, such as
    // the error line, need their type named. isVisibleTo() asks about visibility relative to the
    // screen, so the state of the window itself doesn't matter.
    template <typename T = QAbstractButton>
    T *part(const char *name) const
    {
        // Replaced content waits for its deletion: take the visible one.
        for (T *found : screen().findChildren<T *>(QString::fromLatin1(name))) {
            if (found->isVisibleTo(&screen()))
                return found;
        }
        return nullptr;
    }

    // Finds the primary button by type, with the same visibility filter as part(). It is looked up
    // on each call, because a pointer kept across a mode switch might belong to replaced content.
    AuthPrimaryButton *primary() const
    {
        for (AuthPrimaryButton *found : screen().findChildren<AuthPrimaryButton *>()) {
            if (found->isVisibleTo(&screen()))
                return found;
        }
        return nullptr;
    }

    // Keys are added to the text already there; nothing is cleared first. Typing "Abcdefgh1" and
    // then " " therefore leaves "Abcdefgh1 ", which the account creation test relies on.
    void type(Field field, const QString &text) { QTest::keyClicks(editor(field), text); }

    // Pumps after the click so that the parts of the new mode are in place before the caller looks
    // them up.
    void switchMode()
    {
        QTest::mouseClick(part("signin-mode-switch"), Qt::LeftButton);
        test::pumpEvents();
    }

    // Declared before the view, so it is destroyed after it.
    test::SignInDoubles doubles;
    std::unique_ptr<SignedOutView> view;
};

TEST_F(EmailAuthScreenTest, OpensInSignInWithNothingFocused)
{
    EXPECT_EQ(screen().focusedField(), std::nullopt);
    EXPECT_EQ(model().mode(), AuthFlowMode::signin);
    EXPECT_EQ(primary()->title(), QStringLiteral("Sign In"));
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_NE(part("signin-forgot-password"), nullptr);
    // This uses findChild() rather than part(), so it is stricter: in sign-in mode the rules must
    // not exist at all, not even hidden.
    EXPECT_EQ(screen().findChild<PasswordRulesView *>(), nullptr);
    test::grabAndSave(*view, QStringLiteral("signin-email-sign-in"));
}

TEST_F(EmailAuthScreenTest, ReturnInTheAddressOnlyMovesOn)
{
    type(Field::email, QStringLiteral("who@example.com"));
    QTest::keyClick(editor(Field::email), Qt::Key_Return);
    test::pumpEvents();
    EXPECT_EQ(screen().focusedField(), Field::password);
    EXPECT_FALSE(primary()->isEnabled());
    // With the password empty, Return there does nothing either.
    QTest::keyClick(editor(Field::password), Qt::Key_Return);
    test::pumpEvents();
    EXPECT_TRUE(doubles.manager.calls().isEmpty());

    type(Field::password, QStringLiteral("pw"));
    EXPECT_TRUE(primary()->isEnabled());
    QTest::keyClick(editor(Field::password), Qt::Key_Return);
    // No events are pumped between Return and this click, so the two submissions arrive back to
    // back. The single "signIn" below shows that the second one starts no further request.
    QTest::mouseClick(primary(), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_EQ(doubles.manager.operations(), QStringList{QStringLiteral("signIn")});
}

TEST_F(EmailAuthScreenTest, TabWalksTheFormInOrder)
{
    screen().setFocusedField(Field::email);
    // Sends Tab to whatever holds the focus and returns the new holder, so each call continues
    // from where the one before it stopped.
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tab(), editor(Field::password));
    EXPECT_EQ(tab(), screen().field(Field::password)->revealButton());
    EXPECT_EQ(tab(), part("signin-forgot-password"));
    // Tab skips disabled widgets, and the primary button is disabled while a field is empty, so
    // both are filled just before its turn. The keys are sent straight to the editors without
    // moving the focus, which stays on the forgotten password button.
    type(Field::email, QStringLiteral("a@b.c"));
    type(Field::password, QStringLiteral("pw"));
    EXPECT_EQ(tab(), primary());
    EXPECT_EQ(tab(), part("signin-mode-switch"));
}

TEST_F(EmailAuthScreenTest, SigningInLocksTheFormUntilItFails)
{
    type(Field::email, QStringLiteral("nobody@example.com"));
    type(Field::password, QStringLiteral("wrong"));
    QTest::mouseClick(primary(), Qt::LeftButton);
    test::pumpEvents();
    ASSERT_TRUE(model().isLoading());

    // The back button belongs to the outer view, so it is searched for from there and not through
    // part(). The pointer is kept, since the same button has to come back after the failure.
    QAbstractButton *back = view->findChild<QAbstractButton *>(QStringLiteral("signin-back"));
    EXPECT_FALSE(back->isVisible());
    for (AuthBlock *card : screen().findChildren<AuthBlock *>())
        EXPECT_FALSE(card->isEnabled());
    EXPECT_FALSE(part("signin-forgot-password")->isEnabled());
    EXPECT_FALSE(part("signin-mode-switch")->isEnabled());
    EXPECT_TRUE(primary()->isLoading());
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_EQ(doubles.announcer.texts(), QStringList{QStringLiteral("Sign In, in progress")});
    test::grabAndSave(*view, QStringLiteral("signin-email-signing-in"));

    // Index 0 is the first request made in this test. Failing it ends the loading state, and the
    // checks below cover the unlocking, the message and the address that was kept.
    doubles.manager.fail(0, AppAuthError(AppAuthError::Code::invalidCredentials));
    test::pumpEvents();
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(part("signin-forgot-password")->isEnabled());
    EXPECT_TRUE(primary()->isEnabled());
    AuthErrorLine *error = part<AuthErrorLine>("signin-error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), QStringLiteral("Invalid email or password."));
    EXPECT_EQ(editor(Field::email)->text(), QStringLiteral("nobody@example.com"));
    test::grabAndSave(*view, QStringLiteral("signin-email-error"));

    // The next attempt hides the line as soon as it starts.
    QTest::mouseClick(primary(), Qt::LeftButton);
    // The second request is left pending here on purpose of the check: the old error has to be
    // gone before any new answer. TearDown() completes it.
    test::pumpEvents();
    EXPECT_EQ(part<AuthErrorLine>("signin-error"), nullptr);
}

// The keyboard goes back to where the person stood when a sign-in fails:
// the password after Return there, Sign In after Space on it.
TEST_F(EmailAuthScreenTest, AFailedSignInGivesTheKeyboardBackWhereItWas)
{
    type(Field::email, QStringLiteral("nobody@example.com"));
    type(Field::password, QStringLiteral("wrong"));
    // Each entry starts a sign-in in its own way and returns the widget that should have the focus
    // after the failure. They run in turn on the same form, so the second one also shows that a
    // retry works after an earlier failure.
    const std::function<QWidget *()> starts[] = {
        [this] {
            screen().setFocusedField(Field::password);
            QTest::keyClick(editor(Field::password), Qt::Key_Return);
            return static_cast<QWidget *>(editor(Field::password));
        },
        [this] {
            primary()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(primary(), Qt::Key_Space);
            return static_cast<QWidget *>(primary());
        },
    };
    int attempt = 0;
    for (const auto &start : starts) {
        QWidget *where = start();
        test::pumpEvents();
        ASSERT_TRUE(model().isLoading());
        // The counter doubles as the index of the request: the first pass fails request 0 and the
        // second fails request 1. It is raised here, so the message below counts the attempts from
        // 1.
        doubles.manager.fail(attempt++, AppAuthError(AppAuthError::Code::invalidCredentials));
        test::pumpEvents();
        ASSERT_FALSE(model().isLoading());
        // The primary button is disabled while loading, and a disabled widget can't keep the focus
        // in Qt. For the Space case the focus therefore has to be given back once the button is
        // enabled again.
        EXPECT_EQ(QApplication::focusWidget(), where) << "attempt " << attempt;
    }
}

TEST_F(EmailAuthScreenTest, AccountCreationTicksOffTheRulesAsTyped)
{
    switchMode();
    ASSERT_EQ(model().mode(), AuthFlowMode::signup);
    EXPECT_EQ(primary()->title(), QStringLiteral("Create Account"));
    EXPECT_EQ(part("signin-forgot-password"), nullptr);
    PasswordRulesView *rules = screen().findChild<PasswordRulesView *>();
    ASSERT_NE(rules, nullptr);
    // Reads the flags afresh from the view on each call, in the order of the rules, so a list such
    // as {true, true, true, true, false} means that only the rule at index 4 is unmet.
    const auto met = [&] {
        QList<bool> flags;
        for (const AuthFlowPasswordRule &rule : rules->rules())
            flags.append(rule.met);
        return flags;
    };
    EXPECT_EQ(met(), (QList<bool>{false, false, false, false, false}));

    type(Field::email, QStringLiteral("new@example.com"));
    type(Field::password, QStringLiteral("Abcdefgh1"));
    EXPECT_EQ(met(), (QList<bool>{true, true, true, true, false}));
    // The interface is fetched once and read again after more typing, so the change from "Not met"
    // to "Met" has to happen on the same cell, not on a new one.
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(rules->cell(4));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("1 special character"));
    EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("Not met"));
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Not met")) << "what AT-SPI carries";
    // "Abcdefgh1" holds only letters and a digit, so the special character rule was still open. A
    // space counts as a special character, which completes all five.
    type(Field::password, QStringLiteral(" "));
    EXPECT_EQ(met(), (QList<bool>{true, true, true, true, true}));
    EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("Met"));
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Met"));

    // Return in the new password goes on to the confirmation.
    QTest::keyClick(editor(Field::password), Qt::Key_Return);
    EXPECT_EQ(screen().focusedField(), Field::confirmPassword);
    // The password now ends in a space and this confirmation doesn't, so "Abcdefgh1" and
    // "Abcdefgh1 " differ. The mismatch only keeps the button disabled and brings up no error
    // line; the space typed below makes them equal.
    type(Field::confirmPassword, QStringLiteral("Abcdefgh1"));
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_EQ(part<AuthErrorLine>("signin-error"), nullptr);
    test::grabAndSave(*view, QStringLiteral("signin-email-create-account"));
    type(Field::confirmPassword, QStringLiteral(" "));
    EXPECT_TRUE(primary()->isEnabled());

    QTest::keyClick(editor(Field::confirmPassword), Qt::Key_Return);
    test::pumpEvents();
    ASSERT_EQ(doubles.manager.operations(), QStringList{QStringLiteral("signUp")});
    // The password is passed on with its trailing space. Trimming it would send something other
    // than what the person typed and confirmed.
    EXPECT_EQ(doubles.manager.calls()[0].password, QStringLiteral("Abcdefgh1 "));
}

TEST_F(EmailAuthScreenTest, SwitchingModesKeepsTheTextAndDropsErrorAndFocus)
{
    type(Field::email, QStringLiteral("me@example.com"));
    type(Field::password, QStringLiteral("secret"));
    QTest::mouseClick(primary(), Qt::LeftButton);
    test::pumpEvents();
    doubles.manager.fail(0, AppAuthError(AppAuthError::Code::networkError));
    test::pumpEvents();
    ASSERT_NE(part<AuthErrorLine>("signin-error"), nullptr);
    // The field is focused explicitly, and checked, so that the switch has a focus to drop;
    // otherwise the check for nullopt could pass without proving anything.
    screen().setFocusedField(Field::password);
    ASSERT_EQ(screen().focusedField(), Field::password);

    switchMode();
    EXPECT_EQ(screen().focusedField(), std::nullopt);
    EXPECT_FALSE(model().showError());
    EXPECT_EQ(part<AuthErrorLine>("signin-error"), nullptr);
    EXPECT_EQ(editor(Field::email)->text(), QStringLiteral("me@example.com"));
    EXPECT_EQ(editor(Field::password)->text(), QStringLiteral("secret"));

    // The way back is checked too: the password has to survive both switches, not just the first.
    switchMode();
    EXPECT_EQ(model().mode(), AuthFlowMode::signin);
    EXPECT_EQ(editor(Field::password)->text(), QStringLiteral("secret"));
}

TEST_F(EmailAuthScreenTest, ForgotPasswordOpensTheResetSheet)
{
    QTest::mouseClick(part("signin-forgot-password"), Qt::LeftButton);
    ASSERT_TRUE(screen().showForgotPassword());
    QDialog *sheet = screen().forgotPasswordSheet();
    EXPECT_EQ(sheet->objectName(), QStringLiteral("ForgotPasswordView"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Closing the dialog itself, and not through the screen, shows that the screen's flag follows
    // the dialog.
    sheet->reject();
    test::pumpEvents();
    EXPECT_FALSE(screen().showForgotPassword());
}

// A label that wraps in its column gets the height of all its lines, in both
// layouts, so no rule is cut off.
TEST_F(EmailAuthScreenTest, EveryRuleShowsItsWholeLabel)
{
    switchMode();
    for (const int width : {720, 380}) {
        view->resize(width, 680);
        test::pumpEvents();
        const PasswordRulesView *rules = screen().findChild<PasswordRulesView *>();
        ASSERT_NE(rules, nullptr);
        for (qsizetype i = 0; i < 5; ++i) {
            const PasswordRuleCell *cell = rules->cell(i);
            // The cell may hold more than one label, and the text is expected in the last. The
            // assertion below confirms the choice before any height is measured.
            const auto *label = cell->findChildren<QLabel *>().last();
            ASSERT_EQ(label->text(), cell->label());
            const std::string name = std::to_string(width) + " " + cell->label().toStdString();
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width, so a label squeezed to fewer lines fails here.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A label at y 4
            // that is 20 high has its bottom at 23 and needs a cell of at least 24.
            EXPECT_GE(cell->height(), label->geometry().bottom() + 1) << name;
        }
    }
}

TEST_F(EmailAuthScreenTest, CompactColumnFillsTheWidth)
{
    view->resize(380, 680);
    test::pumpEvents();
    ASSERT_TRUE(screen().isCompact());
    AuthBlock *card = screen().findChildren<AuthBlock *>().first();
    // The column leaves 20 at each side, so a window 380 wide gives a card of 340.
    EXPECT_EQ(card->width(), 380 - 2 * 20);
    switchMode();
    test::grabAndSave(*view, QStringLiteral("signin-email-create-account-compact"));
}

} // namespace
} // namespace quorell
