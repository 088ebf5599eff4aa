/*
 * Runs AuthFlowViewModel over the session service and analytics of AuthServiceTest, with only the
 * identity client and the analytics client faked. A submit thus passes from the view model through
 * the service to identity.calls, and its events end up in analyticsClient. The tests check both
 * ends: what reached the identity client, and what the user and analytics are told.
 */
#include "viewmodels/signin/AuthFlowViewModel.h"

#include "tests/services/AuthTestFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Call = FakeIdentityClient::Call;

// The view model over the real session and analytics services.
class AuthFlowSession : public AuthServiceTest
{
protected:
    // Built on first use and kept for the rest of the test, so later calls reach the same model
    // with its fields filled in. It starts in sign-in mode.
    AuthFlowViewModel &model()
    {
        if (!m_model) {
            report(std::nullopt);
            m_model = std::make_unique<AuthFlowViewModel>(AuthFlowMode::signin, service(), analytics);
        }
        return *m_model;
    }

    void TearDown() override
    {
        // The model goes before the remaining work is settled, so that work has to finish without
        // it.
        m_model.reset();
        settle();
    }

private:
    std::unique_ptr<AuthFlowViewModel> m_model;
};

TEST_F(AuthFlowSession, AWrongPasswordShowsTheSessionsSentence)
{
    // Must be set before the submit, which runs to its end inside runTask.
    identity.setFailure(Call::signIn, IdentityErrorCode::wrongPassword);
    model().setEmail(QStringLiteral(" Ada@Example.com"));
    model().setPassword(QStringLiteral("wrong"));
    EXPECT_FALSE(runTask(model().submit()));
    // There are two blanks after signIn: one parts the operation from the address, the other is
    // the typed leading blank, which is handed on untrimmed.
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signIn  Ada@Example.com")});
    EXPECT_TRUE(model().showError());
    EXPECT_EQ(model().errorMessage(), QStringLiteral("Invalid email or password."));

    const auto attempt = analyticsClient.last(QStringLiteral("login_attempt"));
    EXPECT_EQ(attempt[QStringLiteral("method")], AnalyticsValue(QStringLiteral("email")));
    EXPECT_FALSE(attempt[QStringLiteral("session_id")].toPlainText().isEmpty());
    const auto error = analyticsClient.last(QStringLiteral("auth_error"));
    EXPECT_EQ(error[QStringLiteral("auth_method")], AnalyticsValue(QStringLiteral("email")));
    EXPECT_EQ(error[QStringLiteral("error_domain")], AnalyticsValue(QStringLiteral("AppAuthError")));
    // Neither the address nor the password reaches analytics.
    for (const auto &event : analyticsClient.events()) {
        // Looks through every parameter of every event, not just the two read above.
        for (const AnalyticsValue &value : event.parameters) {
            EXPECT_FALSE(value.toPlainText().contains(QStringLiteral("Ada@Example"))) << event.name.toStdString();
            // The password is compared as a whole value, so a longer text that merely contains the
            // word "wrong" passes. The address is searched for inside each value.
            EXPECT_NE(value.toPlainText(), QStringLiteral("wrong")) << event.name.toStdString();
        }
    }
}

TEST_F(AuthFlowSession, SignInAndResetGoThroughTheIdentityService)
{
    model().setEmail(QStringLiteral("ada@example.com"));
    model().setPassword(QStringLiteral("Right1!"));
    EXPECT_TRUE(runTask(model().submit()));
    EXPECT_EQ(analyticsClient.named(QStringLiteral("login")).size(), 1);

    // The reset form has an address of its own, so the one typed for signing in does not serve
    // here.
    model().setResetEmail(QStringLiteral("ada@example.com"));
    EXPECT_TRUE(runTask(model().sendPasswordReset()));
    EXPECT_TRUE(model().showResetSuccess());
    EXPECT_EQ(identity.calls.last(), QStringLiteral("sendPasswordReset ada@example.com"));
    EXPECT_EQ(analyticsClient.named(QStringLiteral("password_reset_success")).size(), 1);
}

} // namespace
} // namespace quorell::test
