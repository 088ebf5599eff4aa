/*
 * Tests the password rules as a table, then AuthFlowViewModel against the held session service and
 * the recording analytics. A typical test fills the fields, starts an operation with start, looks
 * at the state while the call is held, ends the call by index and checks the outcome and events.
 * Ending a call resumes the operation at once, so most tests never run the event loop. The last
 * tests cover lifetime and the start functions, where the model may be gone or the work is put off
 * to a later pass.
 */
#include "viewmodels/signin/AuthFlowViewModel.h"

#include "services/auth/AppAuthError.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/signin/AuthFlowDoubles.h"
#include "viewmodels/signin/AuthFlowPasswordRules.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorell {
namespace {

using Field = AuthFlowViewModel::Field;

// ---- Password rules -------------------------------------------------------

struct PasswordCase
{
    // Also the source of the test's name, so it must stay unique even after its punctuation is
    // replaced.
    const char *name;
    QString password;
    std::array<bool, 5> met; // length, upper, lower, digit, special
};

class AuthFlowPasswordRulesTable : public ::testing::TestWithParam<PasswordCase>
{};

TEST_P(AuthFlowPasswordRulesTable, MarksEachRule)
{
    const PasswordCase &c = GetParam();
    const QList<AuthFlowPasswordRule> rules = authFlowPasswordRules(c.password);
    // The loop below indexes five entries, so a list of another size has to end the test here.
    ASSERT_EQ(rules.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rules[i].met, c.met[i]) << c.name << " rule " << i << " (" << rules[i].label.toStdString() << ")";
    // The overall verdict must agree with the single rules: one unmet rule is enough to refuse the
    // password.
    const bool all = std::all_of(c.met.begin(), c.met.end(), [](bool met) { return met; });
    EXPECT_EQ(authFlowPasswordMeetsRules(c.password), all) << c.name;
}

// Length counts what a reader sees as characters, not code units. "Abc12!x" has seven, and the
// joined family makes eight; after "Abc12!" it makes only seven, though the text has 14 code
// units. In the same way an e with three combining marks is one character, so "Ab1!e" plus marks
// is five. Letters and digits go by Unicode class, not ASCII: the accented capital and the
// Arabic-Indic digit meet their rules. Letters without case meet neither letter rule and are not
// special either.
INSTANTIATE_TEST_SUITE_P(Cases, AuthFlowPasswordRulesTable,
    ::testing::Values(PasswordCase{"empty", QString(), {false, false, false, false, false}},
        PasswordCase{"letters and digits only", QStringLiteral("Abcdefgh1"), {true, true, true, true, false}},
        PasswordCase{"no uppercase letter", QStringLiteral("abcdef1!"), {true, false, true, true, true}},
        PasswordCase{"a space is special", QStringLiteral("Abcdefgh1 "), {true, true, true, true, true}},
        PasswordCase{"seven characters", QStringLiteral("Abc12!x"), {false, true, true, true, true}},
        // A family joined by ZWJ is one character, though it is eight code units.
        PasswordCase{"joined emoji counts once, to eight",
            QStringLiteral("Abc12!x")
                + QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
            {true, true, true, true, true}},
        PasswordCase{"joined emoji counts once, to seven",
            QStringLiteral("Abc12!")
                + QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
            {false, true, true, true, true}},
        // A combining mark joins its letter: one character, and no special one.
        PasswordCase{"combining mark", QStringLiteral("Abcdefg1e\u0301"), {true, true, true, true, false}},
        PasswordCase{"combining marks do not lengthen", QStringLiteral("Ab1!e\u0301\u0301\u0301"),
            {false, true, true, true, true}},
        PasswordCase{"accented capital", QStringLiteral("\u00C9bcdefg1!"), {true, true, true, true, true}},
        PasswordCase{"capital outside the first plane",
            QString::fromUtf8("\xF0\x9D\x90\x80") + QStringLiteral("bcdefg1!"), {true, true, true, true, true}},
        PasswordCase{"title-case letter", QStringLiteral("\u01C5bcdefg1!"), {true, true, true, true, true}},
        PasswordCase{"Arabic-Indic digit", QStringLiteral("Abcdefg\u0663!"), {true, true, true, true, true}},
        PasswordCase{"superscript two is no decimal digit", QStringLiteral("Abcdefg\u00B2!"),
            {true, true, true, false, true}},
        PasswordCase{"letters without case", QStringLiteral("\u4E2D\u6587\u5BC6\u7801\u4E2D\u6587\u5BC6\u7801"),
            {true, false, false, false, false}}),
    [](const ::testing::TestParamInfo<PasswordCase> &info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "a name, like
        // this" becomes "a_name__like_this". The cast is needed because isalnum is undefined for
        // negative char values.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(AuthFlowPasswordRules, LabelsInListOrder)
{
    QStringList labels;
    for (const AuthFlowPasswordRule &rule : authFlowPasswordRules(QStringLiteral("x")))
        labels.append(rule.label);
    // The order matches the columns of met in the table above, so moving a rule means changing
    // both.
    EXPECT_EQ(labels,
        (QStringList{QStringLiteral("At least 8 characters"), QStringLiteral("1 uppercase letter"),
            QStringLiteral("1 lowercase letter"), QStringLiteral("1 number"), QStringLiteral("1 special character")}));
}

// ---- The view model -------------------------------------------------------

class AuthFlowViewModelTest : public ::testing::Test
{
protected:
    // The order counts: the model goes first, then every held call is ended so its coroutine can
    // run out, and the events this leaves behind are handled while the manager and analytics still
    // exist.
    void TearDown() override
    {
        model.reset();
        manager.finishAll();
        test::pumpEvents();
    }

    // Replaces any earlier model, so a reference from a previous make dangles afterwards, as it
    // does after model.reset().
    AuthFlowViewModel &make(AuthFlowMode mode = AuthFlowMode::signin)
    {
        model = std::make_unique<AuthFlowViewModel>(mode, manager, analytics);
        return *model;
    }

    // Starts the operation; it runs up to the session call.
    template <typename Start>
    std::shared_ptr<test::TaskOutcome<bool>> start(Start operation)
    {
        // Collect writes through a plain reference to this object, so the caller must keep the
        // returned pointer until the operation has ended.
        auto outcome = std::make_shared<test::TaskOutcome<bool>>();
        // The operation passed in is no coroutine itself; it just returns the model's task. Its
        // captures are therefore used only during this call and need not outlive start.
        m_running.push_back(test::collect(operation(), *outcome));
        return outcome;
    }

    // Declared before the model, which works on both of them. Members are destroyed in reverse
    // order, so the model goes before them even without TearDown.
    test::HeldAuthFlowManager manager;
    test::RecordingAuthFlowAnalytics analytics;
    std::unique_ptr<AuthFlowViewModel> model;

private:
    std::vector<QCoro::Task<void>> m_running;
};

struct SubmitCase
{
    const char *name;
    AuthFlowMode mode;
    QString email;
    QString password;
    // Counts in sign-up mode only.
    QString confirm;
    bool canSubmit;
};

TEST_F(AuthFlowViewModelTest, CanSubmitByMode)
{
    const QString strong = QStringLiteral("Abcdefg1!");
    // Sign-in asks only for text in both fields: blanks are enough, and neither the password rules
    // nor the confirmation matter. Sign-up also wants an address, a password that meets all the
    // rules and an exactly equal confirmation. For example "Abcdefg1!" against "abcdefg1!" fails
    // on one letter's case, and "abcdefg1" fails although it is confirmed, as it lacks a capital
    // and a special character.
    const QList<SubmitCase> cases{
        {"sign in, both filled", AuthFlowMode::signin, QStringLiteral("a@b.c"), QStringLiteral("x"), QString(), true},
        {"sign in, blanks count as filled", AuthFlowMode::signin, QStringLiteral("  "), QStringLiteral(" "), QString(),
            true},
        {"sign in, no password", AuthFlowMode::signin, QStringLiteral("a@b.c"), QString(), QString(), false},
        {"sign in, no address", AuthFlowMode::signin, QString(), QStringLiteral("x"), QString(), false},
        {"sign in ignores the rules", AuthFlowMode::signin, QStringLiteral("a"), QStringLiteral("weak"),
            QStringLiteral("other"), true},
        {"sign up, all good", AuthFlowMode::signup, QStringLiteral("a@b.c"), strong, strong, true},
        {"sign up, confirmation one off", AuthFlowMode::signup, QStringLiteral("a@b.c"), strong,
            strong + QStringLiteral("x"), false},
        {"sign up, confirmation differs in case", AuthFlowMode::signup, QStringLiteral("a@b.c"), strong,
            QStringLiteral("abcdefg1!"), false},
        {"sign up, weak password", AuthFlowMode::signup, QStringLiteral("a@b.c"), QStringLiteral("abcdefg1"),
            QStringLiteral("abcdefg1"), false},
        {"sign up, no address", AuthFlowMode::signup, QString(), strong, strong, false},
    };
    // One model runs through all the cases, so each case sets the mode and all three fields;
    // otherwise a value from the case before would leak into the next.
    AuthFlowViewModel &vm = make();
    for (const SubmitCase &c : cases) {
        vm.setMode(c.mode);
        vm.setEmail(c.email);
        vm.setPassword(c.password);
        vm.setConfirmPassword(c.confirm);
        EXPECT_EQ(vm.canSubmit(), c.canSubmit) << c.name;
    }
}

TEST_F(AuthFlowViewModelTest, SignInHandsOnTheTypedTextAndReportsItsSteps)
{
    AuthFlowViewModel &vm = make();
    vm.setEmail(QStringLiteral(" Person@Example.COM "));
    vm.setPassword(QStringLiteral(" secret "));
    // Created after the fields are set, so it counts only the changes made by the submit.
    QSignalSpy changes(&vm, &AuthFlowViewModel::changed);

    // Runs right up to the held call, which is why the checks on loading and on the recorded call
    // can follow without the event loop.
    const auto outcome = start([&] { return vm.submit(); });
    EXPECT_TRUE(vm.isLoading());
    ASSERT_EQ(manager.operations(), QStringList{QStringLiteral("signIn")});
    // The address arrives with its blanks and capitals: the view model does not tidy it.
    EXPECT_EQ(manager.calls()[0].email, QStringLiteral(" Person@Example.COM "));
    EXPECT_EQ(manager.calls()[0].password, QStringLiteral(" secret "));
    // The attempt is sent before the session answers; "login" may follow only on success.
    EXPECT_EQ(analytics.names(), QStringList{QStringLiteral("login_attempt")});

    manager.finish(0);
    // Finishing resumes the submit inside the call, so the result is there at once. The value is
    // read only after this check.
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, true);
    EXPECT_FALSE(vm.isLoading());
    EXPECT_FALSE(vm.showError());
    const AnalyticsParameters email{{QStringLiteral("method"), QStringLiteral("email")}};
    EXPECT_EQ(analytics.events(),
        (QList<test::RecordingAuthFlowAnalytics::Event>{{QStringLiteral("login_attempt"), email},
            {QStringLiteral("login"), email}}));
    // The fields keep their values; loading went on and off once each.
    EXPECT_EQ(vm.email(), QStringLiteral(" Person@Example.COM "));
    EXPECT_EQ(vm.password(), QStringLiteral(" secret "));
    // No error was showing, so its state does not change and adds no report of its own.
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(AuthFlowViewModelTest, SignUpCreatesTheAccountWithoutAName)
{
    AuthFlowViewModel &vm = make(AuthFlowMode::signup);
    vm.setEmail(QStringLiteral("new@example.com"));
    vm.setPassword(QStringLiteral("Abcdefg1!"));
    vm.setConfirmPassword(QStringLiteral("Abcdefg1!"));

    // The mode given to make decides that the same submit leads to signUp and not signIn.
    const auto outcome = start([&] { return vm.submit(); });
    ASSERT_EQ(manager.operations(), QStringList{QStringLiteral("signUp")});
    // The form has no field for a name, so the service gets none, as opposed to an empty one.
    EXPECT_EQ(manager.calls()[0].displayName, std::nullopt);
    manager.finish(0);
    EXPECT_EQ(outcome->value, true);
    const AnalyticsParameters email{{QStringLiteral("method"), QStringLiteral("email")}};
    // A copy of the attempt's parameters with one more entry. Unlike "login", the "sign_up" event
    // also says that it succeeded.
    AnalyticsParameters success = email;
    success.insert(QStringLiteral("success"), true);
    EXPECT_EQ(analytics.events(),
        (QList<test::RecordingAuthFlowAnalytics::Event>{{QStringLiteral("signup_attempt"), email},
            {QStringLiteral("sign_up"), success}}));
}

TEST_F(AuthFlowViewModelTest, FailedSignInShowsTheErrorAndKeepsTheFields)
{
    AuthFlowViewModel &vm = make();
    vm.setEmail(QStringLiteral("who@example.com"));
    vm.setPassword(QStringLiteral("wrong"));

    const auto outcome = start([&] { return vm.submit(); });
    manager.fail(0, AppAuthError(AppAuthError::Code::invalidCredentials));
    // A failed session call ends the operation with false; the exception does not reach the
    // caller.
    EXPECT_EQ(outcome->value, false);
    EXPECT_TRUE(vm.showError());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Invalid email or password."));
    EXPECT_FALSE(vm.isLoading());
    EXPECT_EQ(vm.password(), QStringLiteral("wrong"));
    // The error event takes the place of "login", so a failed attempt never counts as a sign-in.
    EXPECT_EQ(analytics.names(), (QStringList{QStringLiteral("login_attempt"), QStringLiteral("auth_error")}));
    EXPECT_EQ(analytics.events()[1].parameters.value(QStringLiteral("auth_method")),
        AnalyticsValue(QStringLiteral("email")));

    // The next attempt hides the line as soon as it starts.
    vm.setPassword(QStringLiteral("right"));
    // The first call stays in the manager's list, so this one has index 1.
    const auto again = start([&] { return vm.submit(); });
    EXPECT_FALSE(vm.showError());
    // The text is cleared along with the flag, while the new call is still held.
    EXPECT_EQ(vm.errorMessage(), QString());
    manager.finish(1);
    EXPECT_EQ(again->value, true);
}

TEST_F(AuthFlowViewModelTest, RefusesASecondSubmitAndAnIncompleteForm)
{
    AuthFlowViewModel &vm = make();
    vm.setEmail(QStringLiteral("a@b.c"));
    const auto incomplete = start([&] { return vm.submit(); });
    // Nothing is held here, since the refusal comes before the session call, so the result can be
    // read right after start.
    EXPECT_EQ(incomplete->value, false);
    EXPECT_TRUE(manager.calls().isEmpty());
    // A refused submit does not count as an attempt either.
    EXPECT_TRUE(analytics.events().isEmpty());

    vm.setPassword(QStringLiteral("pw"));
    const auto first = start([&] { return vm.submit(); });
    // The first submit is still waiting, so this one is turned away at once and the manager sees a
    // single call.
    const auto second = start([&] { return vm.submit(); });
    EXPECT_EQ(second->value, false);
    EXPECT_EQ(manager.calls().size(), 1);
    manager.finish(0);
    EXPECT_EQ(first->value, true);
}

TEST_F(AuthFlowViewModelTest, ProviderSignInRunsOnceAndSendsNoEventsOfItsOwn)
{
    AuthFlowViewModel &vm = make();
    const auto github = start([&] { return vm.signIn(AuthFlowSocialProvider::github); });
    EXPECT_EQ(vm.socialProviderInFlight(), AuthFlowSocialProvider::github);
    // A different provider is refused as well: one provider sign-in at a time, whichever it is.
    const auto google = start([&] { return vm.signIn(AuthFlowSocialProvider::google); });
    EXPECT_EQ(google->value, false);
    EXPECT_EQ(manager.operations(), QStringList{QStringLiteral("signInWithGitHub")});
    // Provider progress is kept apart from the form's loading flag.
    EXPECT_FALSE(vm.isLoading());

    manager.fail(0, AppAuthError::unknown(AppAuthError::unexpectedErrorMessage()));
    EXPECT_EQ(github->value, false);
    // Cleared on failure too; if it stayed set, the retry below would be refused.
    EXPECT_EQ(vm.socialProviderInFlight(), std::nullopt);
    EXPECT_TRUE(vm.showError());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("An unexpected error occurred. Please try again."));

    const auto retry = start([&] { return vm.signIn(AuthFlowSocialProvider::google); });
    EXPECT_FALSE(vm.showError());
    manager.finish(1);
    EXPECT_EQ(retry->value, true);
    EXPECT_EQ(manager.operations(),
        (QStringList{QStringLiteral("signInWithGitHub"), QStringLiteral("signInWithGoogle")}));
    // Covers the failed attempt, the refused one and the successful one.
    EXPECT_TRUE(analytics.events().isEmpty());
}

TEST_F(AuthFlowViewModelTest, PasswordResetReportsSuccessAndFailure)
{
    AuthFlowViewModel &vm = make();
    EXPECT_TRUE(vm.isResetDisabled());
    // Calling the operation directly is refused too, so the rule does not rest on the button being
    // disabled.
    const auto empty = start([&] { return vm.sendPasswordReset(); });
    EXPECT_EQ(empty->value, false);

    vm.setResetEmail(QStringLiteral(" Me@Example.com"));
    EXPECT_FALSE(vm.isResetDisabled());
    const auto failing = start([&] { return vm.sendPasswordReset(); });
    // Disabled again, this time because a reset is running and not because the address is missing.
    EXPECT_TRUE(vm.isResetDisabled());
    const auto twice = start([&] { return vm.sendPasswordReset(); });
    EXPECT_EQ(twice->value, false);
    ASSERT_EQ(manager.operations(), QStringList{QStringLiteral("sendPasswordReset")});
    EXPECT_EQ(manager.calls()[0].email, QStringLiteral(" Me@Example.com"));
    manager.fail(0, AppAuthError(AppAuthError::Code::networkError));
    EXPECT_EQ(failing->value, false);
    EXPECT_TRUE(vm.showError());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Network connection error. Please try again."));
    EXPECT_FALSE(vm.showResetSuccess());
    // The second event is indexed below, so the sequence must be right before the test goes on.
    ASSERT_EQ(analytics.names(),
        (QStringList{QStringLiteral("password_reset_attempt"), QStringLiteral("password_reset_failed")}));
    const AnalyticsParameters failed = analytics.events()[1].parameters;
    EXPECT_EQ(failed.value(QStringLiteral("error_domain")), AnalyticsValue(QStringLiteral("AppAuthError")));
    // Only the presence of the code is checked, so its value may change without breaking this
    // test.
    EXPECT_TRUE(failed.contains(QStringLiteral("error_code")));
    // The attempt event carries no parameters, so the typed address does not travel with it.
    EXPECT_TRUE(analytics.events()[0].parameters.isEmpty());

    // The address is still filled in after the failure, so the retry needs no new input.
    const auto succeeding = start([&] { return vm.sendPasswordReset(); });
    EXPECT_FALSE(vm.showError());
    manager.finish(1);
    EXPECT_EQ(succeeding->value, true);
    // Success is a lasting state for the screen to show, while the loading flag is already off.
    EXPECT_TRUE(vm.showResetSuccess());
    EXPECT_FALSE(vm.isResetLoading());
    EXPECT_EQ(analytics.names().last(), QStringLiteral("password_reset_success"));
}

TEST_F(AuthFlowViewModelTest, ResetCancelledTellsOnlyWhetherAnAddressWasTyped)
{
    AuthFlowViewModel &vm = make();
    vm.trackResetCancelled();
    vm.setResetEmail(QStringLiteral("secret@example.com"));
    vm.trackResetCancelled();
    ASSERT_EQ(analytics.events().size(), 2);
    // The only parameter is a flag. Because the whole set is compared, an address added to the
    // event would fail the test.
    EXPECT_EQ(analytics.events()[0].parameters, (AnalyticsParameters{{QStringLiteral("email_entered"), false}}));
    EXPECT_EQ(analytics.events()[1].parameters, (AnalyticsParameters{{QStringLiteral("email_entered"), true}}));
}

TEST_F(AuthFlowViewModelTest, ChangesAreReportedOncePerRealChange)
{
    AuthFlowViewModel &vm = make();
    QSignalSpy changes(&vm, &AuthFlowViewModel::changed);
    vm.setEmail(QStringLiteral("a"));
    vm.setEmail(QStringLiteral("a"));
    vm.setMode(AuthFlowMode::signin);
    vm.setMode(AuthFlowMode::signup);
    // Four setter calls, two reports: the repeated "a" and the mode that make had already set are
    // not changes.
    ASSERT_EQ(changes.size(), 2);
    // Each report names the field that changed as its first argument, in the order of the calls.
    EXPECT_EQ(changes[0][0].value<Field>(), Field::email);
    EXPECT_EQ(changes[1][0].value<Field>(), Field::mode);
}

// The screen (and its model) may go while the session call runs: the call
// and its events complete, nothing touches the gone model.
TEST_F(AuthFlowViewModelTest, OutlivedByItsSignIn)
{
    AuthFlowViewModel &vm = make();
    vm.setEmail(QStringLiteral("a@b.c"));
    vm.setPassword(QStringLiteral("pw"));
    const auto outcome = start([&] { return vm.submit(); });
    // From here vm dangles and must not be used; the submit is still suspended in its session
    // call.
    model.reset();
    manager.finish(0);
    // The result still comes through, and "login" is sent although no model is left to update.
    EXPECT_EQ(outcome->value, true);
    EXPECT_EQ(analytics.names(), (QStringList{QStringLiteral("login_attempt"), QStringLiteral("login")}));

    AuthFlowViewModel &other = make();
    const auto provider = start([&] { return other.signIn(AuthFlowSocialProvider::google); });
    // The same for a provider sign-in that fails: its handling of the error must not reach for the
    // destroyed model.
    model.reset();
    // Index 1, because the manager still lists the finished sign-in of the first model.
    manager.fail(1, AppAuthError(AppAuthError::Code::networkError));
    EXPECT_EQ(provider->value, false);
}

// A button's start returns at once; the operation runs on a later pass of
// the loop, and a second start is refused by the progress flag.
TEST_F(AuthFlowViewModelTest, StartRunsAfterTheHandlerReturns)
{
    AuthFlowViewModel &vm = make();
    vm.setEmail(QStringLiteral("a@b.c"));
    vm.setPassword(QStringLiteral("pw"));
    vm.startSubmit();
    // Loading is not on yet, so both starts are accepted here and the second is turned away only
    // when it runs.
    vm.startSubmit();
    EXPECT_FALSE(vm.isLoading());
    EXPECT_TRUE(test::runLoopUntil([&] { return vm.isLoading(); }));
    // Gives the second start its turn before the calls are counted; without this a double submit
    // could go unseen.
    test::pumpEvents();
    EXPECT_EQ(manager.calls().size(), 1);
    manager.finish(0);
    // Needs no further pass: ending the call takes the operation through to its end.
    EXPECT_FALSE(vm.isLoading());
}

} // namespace
} // namespace quorell
