#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

const QString newEmail = QStringLiteral("newbie@example.com");
const QString newPassword = QStringLiteral("Newbie-pass1");

class CreateAccountRoad : public testing::TestWithParam<QSize>
{};

// The one control of that name on screen, or nothing.
QWidget *seenControl(const Person &person, const QString &name)
{
    const QList<QWidget *> seen = person.seenNamed(name);
    return seen.size() == 1 ? seen.first() : nullptr;
}

// Forgot Password? from the e-mail screen: an address that is not one is
// sent as typed, and the identity service's answer is told; Cancel closes it.
testing::AssertionResult askForAResetOfNoAddress(Person &person)
{
    if (auto clicked = person.click(QStringLiteral("Forgot Password?")); !clicked)
        return clicked;
    if (!person.waitToSee(QStringLiteral("Send Reset Link")))
        return testing::AssertionFailure() << "the reset sheet did not open";
    if (auto clicked = person.clickNamed(QStringLiteral("forgotPasswordEmail")); !clicked)
        return clicked;
    person.type(QStringLiteral("nobody-here"));
    QWidget *send = seenControl(person, QStringLiteral("forgotPasswordSend"));
    if (!send || !send->isEnabled())
        return testing::AssertionFailure() << "Send Reset Link is not there to press for a typed address";
    person.look(QStringLiteral("reset-typed"));
    if (auto clicked = person.click(send); !clicked)
        return clicked;
    if (!person.waitToSee(QStringLiteral("Invalid email or password.")))
        return testing::AssertionFailure() << "the refused address was not told";
    person.look(QStringLiteral("reset-refused"));
    if (auto clicked = person.click(QStringLiteral("Cancel")); !clicked)
        return clicked;
    return person.waitUntil([&] { return !person.seesText(QStringLiteral("Send Reset Link")); },
        QStringLiteral("the reset sheet closed"));
}

// A person new to Quorell makes an account: it is theirs, with none of
// anyone else's work in it, and it starts with the onboarding.
TEST_P(CreateAccountRoad, ANewAccountIsItsOwnAndStartsWithTheOnboarding)
{
    AppUnderTest app(GetParam(), QStringLiteral("create-account"));
    app.checks().expectFailedRequest("POST", "/v1/accounts:sendOobCode", 400,
        QStringLiteral("the identity service refuses to reset the password of no address"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    person.look(QStringLiteral("signed-out"));
    ASSERT_TRUE(person.click(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(askForAResetOfNoAddress(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-mode-switch")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Confirm Password")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-email-field")));
    person.type(newEmail);
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-password-field")));
    person.type(newPassword);
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-confirm-field")));
    person.type(newPassword.chopped(1) + u'2');
    // Every rule is met, the two differ: Create Account waits for them to agree.
    QWidget *create = seenControl(person, QStringLiteral("signin-submit"));
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(person.seenNamed(QStringLiteral("signin-error")).isEmpty());
    person.look(QStringLiteral("passwords-differ"));
    person.press(Qt::Key_Backspace);
    person.type(newPassword.right(1));
    EXPECT_TRUE(create->isEnabled());
    person.look(QStringLiteral("passwords-agree"));
    person.press(Qt::Key_Return);

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Your workspace is encrypted")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Weekly planning")));
    person.look(QStringLiteral("onboarding-encryption"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("encryptionAcceptance")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("encryptionContinue")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Set Up Later")));
    person.look(QStringLiteral("onboarding-connect"));
    ASSERT_TRUE(person.click(QStringLiteral("Set Up Later")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Set Up Later")); },
        QStringLiteral("the onboarding to end")));
    // The account's own Personal wyrle, with nothing in it yet: the
    // overview's first questions, once its empty thread list has loaded.
    EXPECT_TRUE(person.waitUntil(
        [&] {
            return person.seesText(QStringLiteral("What can Ombry help with?"))
                && !person.seesText(QStringLiteral("Earlier"));
        },
        QStringLiteral("the empty wyrle's first questions, its threads loaded")));
    person.look(QStringLiteral("own-workspace"));
    EXPECT_FALSE(person.seesText(QStringLiteral("Weekly planning")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Demo User")));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Account")));
    EXPECT_TRUE(person.waitToSee(newEmail));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("demo@example.com")));
    person.look(QStringLiteral("account"));
    person.press(Qt::Key_Escape);
    EXPECT_TRUE(person.waitUntil([] { return shownSettingsWindow() == nullptr; }, QStringLiteral("Settings closed")));

    // The account keeps its onboarding done, on the server too.
    const QList<fake::Request> saved = app.backend().requests("PUT", "/api/v1/auth/me");
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(requestJson(saved.last())[QStringLiteral("settings")][QStringLiteral("has_completed_onboarding")],
        QJsonValue(true));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CreateAccountRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
