/*
 * Follows email sign-in, sign-up, provider sign-in and password reset through AuthService against
 * a fake identity client and backend. Until a sign-in starts to commit, a newer one can supersede
 * it; once it is committing, later ones are refused until it ends. Failures are thrown to the
 * caller and published through error() in mapped form, while the analytics attempt is closed with
 * an outcome and a category. A successful sign-in leaves adopting the user to the identity
 * listener, but a sign-up with a name publishes the backend's reply itself.
 */
#include "services/auth/AuthService.h"

#include "platform/webauth/WebAuthenticationSessionError.h"
#include "tests/services/AuthTestFixture.h"

#include <QtCore/QJsonDocument>

namespace quorell::test {
namespace {

using Call = FakeIdentityClient::Call;
using Code = AppAuthError::Code;

class AuthServiceSignIn : public AuthServiceTest
{
protected:
    // Reads the latest auth_attempt event, so call it before another attempt is closed.
    QString attemptMethod() const
    {
        return analyticsClient.last(QStringLiteral("auth_attempt"))[QStringLiteral("method")].toPlainText();
    }
};

TEST_F(AuthServiceSignIn, ASuccessfulSignInClosesTheAttemptAndLeavesAdoptionToTheListener)
{
    QList<bool> loading;
    QObject::connect(&service(), &AuthService::changed, [&](AuthService::Field field) {
        // The signal says which field changed but not its value, so the value is read back from
        // the service.
        if (field == AuthService::Field::isLoading)
            loading.append(service().isLoading());
    });
    // Ends the initial restore, during which isLoading is true. Otherwise the sign-in's own switch
    // to true might not show up as a change. The list is cleared next so that it holds the
    // sign-in's changes alone.
    report(std::nullopt);
    loading.clear();

    runTask(service().signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signIn a@b.c")});
    // The entries read outcome/category, with none where the outcome has no category.
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("success/none")});
    EXPECT_EQ(analyticsClient.last(QStringLiteral("auth_attempt"))[QStringLiteral("mode")].toPlainText(),
        QStringLiteral("sign_in"));
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    EXPECT_FALSE(service().error());
    EXPECT_FALSE(service().firebaseSessionID()) << "the listener adopts";
}

// The same mapped code must reach the caller as an exception and observers through error(). Here
// wrongPassword becomes invalidCredentials in both places and auth_rejected in analytics.
TEST_F(AuthServiceSignIn, AFailedSignInPublishesAndThrowsTheMappedError)
{
    identity.setFailure(Call::signIn, IdentityErrorCode::wrongPassword);
    const auto error = appAuthErrorOf(service().signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::invalidCredentials);
    EXPECT_EQ(appAuthCode(service().error()), Code::invalidCredentials);
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("failure/auth_rejected")});
    EXPECT_FALSE(service().isLoading());

    identity.setFailure(Call::signIn, nullptr);
    runTask(service().signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    EXPECT_EQ(appAuthCode(service().error()), Code::invalidCredentials) << "no operation clears the error";
}

TEST_F(AuthServiceSignIn, OfTwoQuickSignInsTheFirstIsSupersededAndTheSecondSignsIn)
{
    Watched first;
    Watched second;
    watch(service().signIn(QStringLiteral("first@b.c"), QStringLiteral("pw")), first);
    watch(service().signIn(QStringLiteral("second@b.c"), QStringLiteral("pw")), second);
    ASSERT_TRUE(pumpUntil([&] { return first.done && second.done; }));

    EXPECT_EQ(appAuthCode(first.error), Code::signInSuperseded);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signIn second@b.c")});
    EXPECT_EQ(authResults(), (QStringList{QStringLiteral("superseded/none"), QStringLiteral("success/none")}));
}

TEST_F(AuthServiceSignIn, ASignInWhileAnotherCommitsIsRefusedAtOnce)
{
    // Holding the identity call keeps the first sign-in in its commit, past the point where a
    // newer one could supersede it.
    auto held = identity.hold(Call::signIn);
    Watched first;
    watch(service().signIn(QStringLiteral("first@b.c"), QStringLiteral("pw")), first);
    // The second sign-in must not start before the call has arrived, or it would replace the first
    // instead of being refused.
    ASSERT_TRUE(pumpUntil([&] { return !identity.calls.isEmpty(); }));

    Watched second;
    watch(service().signIn(QStringLiteral("second@b.c"), QStringLiteral("pw")), second);
    ASSERT_TRUE(second.done) << "refused without a wait";
    EXPECT_EQ(appAuthCode(second.error), Code::signInSuperseded);
    // The refused caller gets the same signInSuperseded code as a sign-in that gave way, but
    // analytics tells the two apart: failure/not_ready here, superseded/none there.
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("failure/not_ready")});
    EXPECT_FALSE(service().isLoading()) << "even though the first is still running";

    held.finish();
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_FALSE(first.error);
    // The refused sign-in left no trace at the identity client, and the first one finished
    // undisturbed.
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signIn first@b.c")});
}

// With no name there is nothing to store, so the sign-up ends after createUser and leaves
// currentUser to be set by a later adoption.
TEST_F(AuthServiceSignIn, SignUpWithoutANameSendsNoRequest)
{
    runTask(service().signUp(QStringLiteral("a@b.c"), QStringLiteral("pw"), std::nullopt));
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("createUser a@b.c")});
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(service().currentUser());
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("success/none")});
    EXPECT_EQ(analyticsClient.last(QStringLiteral("auth_attempt"))[QStringLiteral("mode")].toPlainText(),
        QStringLiteral("sign_up"));
}

TEST_F(AuthServiceSignIn, SignUpWithANameCommitsItAndPublishesTheBackendsUser)
{
    // The fake names a created user "uid-" plus the email, so the token has to be stored under
    // that key before the sign-up asks for it.
    identity.tokens.insert(QStringLiteral("uid-a@b.c"), QStringLiteral("token-new"));
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(userJson(QStringLiteral("u9"), QStringLiteral("Ada"))));
    runTask(service().signUp(QStringLiteral("a@b.c"), QStringLiteral("pw"), QStringLiteral("Ada")));

    // The name is committed to the identity account first, and then a token is fetched for that
    // same uid. The PUT is therefore authorised as the account just created.
    EXPECT_EQ(identity.calls,
        (QStringList{QStringLiteral("createUser a@b.c"), QStringLiteral("commitDisplayName uid-a@b.c Ada"),
            QStringLiteral("idToken uid-a@b.c")}));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer token-new");
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        (QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")}}));
    ASSERT_TRUE(service().currentUser());
    // The id u9 occurs just in the reply, so the published record is the backend's and not one
    // built from the sign-up's arguments.
    EXPECT_EQ(service().currentUser()->id, QStringLiteral("u9"));
    EXPECT_FALSE(service().isLoading());
}

TEST_F(AuthServiceSignIn, ASignUpWhoseUserChangedBeforeTheReplyPublishesNothing)
{
    identity.tokens.insert(QStringLiteral("uid-a@b.c"), QStringLiteral("token-new"));
    const auto gate = backend.on("PUT", "/api/v1/auth/me").hold();
    Watched signUp;
    watch(service().signUp(QStringLiteral("a@b.c"), QStringLiteral("pw"), QStringLiteral("Ada")), signUp);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // Swaps the identity user without reporting it, so the sign-up has to notice by itself that
    // the reply belongs to somebody else.
    identity.user = userB();
    gate->release(fake::Reply::json(userJson(QStringLiteral("u9"), QStringLiteral("Ada"))));
    ASSERT_TRUE(pumpUntil([&] { return signUp.done; }));

    EXPECT_FALSE(signUp.error) << "the name on the backend never fails the sign-up";
    EXPECT_FALSE(service().currentUser());
}

TEST_F(AuthServiceSignIn, ASignUpWhoseNameRequestFailsStillSucceeds)
{
    identity.tokens.insert(QStringLiteral("uid-a@b.c"), QStringLiteral("token-new"));
    // By now the account exists and has its display name, so a failed PUT costs no more than the
    // early publication of the user. It is neither thrown nor published as an error.
    backend.on("PUT", "/api/v1/auth/me").always(fake::Reply::json(QJsonObject(), 500));
    runTask(service().signUp(QStringLiteral("a@b.c"), QStringLiteral("pw"), QStringLiteral("Ada")));
    EXPECT_FALSE(service().currentUser());
    EXPECT_FALSE(service().error());
}

TEST_F(AuthServiceSignIn, ASignUpWhoseNameCommitFailsThrowsAndLetsLaterSignInsCommit)
{
    // Fails the step after createUser. Unlike the PUT to the backend, a failed name commit is
    // thrown to the caller and published.
    identity.setFailure(Call::commitDisplayName, IdentityErrorCode::networkError);
    const auto error =
        appAuthErrorOf(service().signUp(QStringLiteral("a@b.c"), QStringLiteral("pw"), QStringLiteral("Ada")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::networkError);
    EXPECT_EQ(appAuthCode(service().error()), Code::networkError);
    EXPECT_TRUE(identity.user) << "the identity account exists anyway";
    // Closed as a success first; a closed attempt takes no second outcome.
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("success/none")});
    EXPECT_FALSE(service().isLoading());

    // The commit must be released on the failure path too, or this sign-in would be refused. The
    // fake's name-commit failure is still set, but a plain sign-in doesn't make that call.
    runTask(service().signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    EXPECT_EQ(authResults().last(), QStringLiteral("success/none")) << "not superseded by a commit left running";
}

TEST_F(AuthServiceSignIn, GoogleSignInLogsTheLoginWithItsMethod)
{
    runTask(service().signInWithGoogle());
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signInWithCredential google.com")});
    EXPECT_EQ(attemptMethod(), QStringLiteral("google"));
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("success/none")});
    // A provider sign-in logs a login event besides closing its auth_attempt, and the two must
    // agree on the method.
    const auto login = analyticsClient.last(QStringLiteral("login"));
    EXPECT_EQ(login[QStringLiteral("method")].toPlainText(), QStringLiteral("google"));
    EXPECT_FALSE(login[QStringLiteral("session_id")].toPlainText().isEmpty());
    EXPECT_FALSE(service().isLoading());

    // The first sign-in has finished, so this one may commit. It checks that the method follows
    // the provider and isn't left over from Google.
    runTask(service().signInWithGitHub());
    EXPECT_EQ(identity.calls.last(), QStringLiteral("signInWithCredential github.com"));
    EXPECT_EQ(attemptMethod(), QStringLiteral("github"));
    EXPECT_EQ(analyticsClient.last(QStringLiteral("login"))[QStringLiteral("method")].toPlainText(),
        QStringLiteral("github"));
}

TEST_F(AuthServiceSignIn, AGoogleSignInWhoseCredentialArrivesAfterANewerOneIsSuperseded)
{
    SharedCompletion<IdentityCredential> firstCredential;
    int asked = 0;
    oauthCredential = [&](FederatedProvider) -> QCoro::Task<IdentityCredential> {
        // The first request for a credential waits for the test, and the second returns at once,
        // so the newer sign-in overtakes the older one.
        if (asked++ == 0)
            co_return co_await firstCredential.wait();
        co_return IdentityCredential::google(QStringLiteral("id-2"), QStringLiteral("access-2"));
    };
    Watched first;
    Watched second;
    watch(service().signInWithGoogle(), first);
    watch(service().signInWithGoogle(), second);
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    // The old credential arrives after the newer sign-in is done. It must be dropped before it
    // reaches the identity client, or the older account would replace the newer one.
    firstCredential.finish(IdentityCredential::google(QStringLiteral("id-1"), QStringLiteral("access-1")));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));

    EXPECT_EQ(appAuthCode(first.error), Code::signInSuperseded);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signInWithCredential google.com")});
    // The order is the reverse of the two quick email sign-ins, because here the superseded
    // attempt is the last to end. It logs no login event.
    EXPECT_EQ(authResults(), (QStringList{QStringLiteral("success/none"), QStringLiteral("superseded/none")}));
    EXPECT_EQ(analyticsClient.named(QStringLiteral("login")).size(), 1);
}

TEST_F(AuthServiceSignIn, AProviderSignInWhileAnEmailSignInCommitsIsRefused)
{
    auto held = identity.hold(Call::signIn);
    Watched email;
    watch(service().signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")), email);
    ASSERT_TRUE(pumpUntil([&] { return !identity.calls.isEmpty(); }));
    // The running commit belongs to an email sign-in, so this shows that providers and email share
    // one guard.
    const auto error = appAuthErrorOf(service().signInWithGitHub());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::signInSuperseded);
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("failure/not_ready")});
    // Lets the first sign-in end while the local it reports into still exists.
    held.finish();
    ASSERT_TRUE(pumpUntil([&] { return email.done; }));
}

TEST_F(AuthServiceSignIn, AProviderSignInTheUserClosedShowsTheGenericSentenceButCountsAsCancelled)
{
    // Throws while the credential is being fetched, before the identity client is involved. The
    // user gets the generic sentence, and the fact that it was a cancel survives in analytics
    // alone.
    oauthCredential = [](FederatedProvider) -> QCoro::Task<IdentityCredential> {
        throw WebAuthenticationSessionError(WebAuthenticationSessionError::Code::canceledLogin);
    };
    const auto error = appAuthErrorOf(service().signInWithGoogle());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::unknown);
    EXPECT_EQ(error->message(), QStringLiteral("An unexpected error occurred. Please try again."));
    EXPECT_EQ(authResults(), QStringList{QStringLiteral("cancelled/none")});
    EXPECT_TRUE(identity.calls.isEmpty());
    EXPECT_FALSE(service().isLoading());

    // A message put into an AppAuthError at this stage doesn't reach the user either: the mapping
    // swaps it for the generic sentence, and the attempt counts as failure/unknown.
    oauthCredential = [](FederatedProvider) -> QCoro::Task<IdentityCredential> {
        throw AppAuthError::unknown(QStringLiteral("Failed to parse OAuth callback"));
    };
    EXPECT_EQ(appAuthErrorOf(service().signInWithGoogle())->message(),
        QStringLiteral("An unexpected error occurred. Please try again."));
    EXPECT_EQ(authResults().last(), QStringLiteral("failure/unknown"));
}

TEST_F(AuthServiceSignIn, PasswordResetMapsItsFailureAndTouchesNothingElse)
{
    // Nothing has been reported yet, so the service is still restoring. That makes isLoading true
    // and lets the check below notice a reset that switches it off.
    runTask(service().sendPasswordReset(QStringLiteral("a@b.c")));
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("sendPasswordReset a@b.c")});
    EXPECT_TRUE(service().isLoading()) << "still restoring: the reset leaves loading alone";
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("auth_attempt")).isEmpty());

    // An unknown user gives the same code as a wrong password. A failed reset is thrown and
    // published just like a failed sign-in.
    identity.setFailure(Call::sendPasswordReset, IdentityErrorCode::userNotFound);
    const auto error = appAuthErrorOf(service().sendPasswordReset(QStringLiteral("a@b.c")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::invalidCredentials);
    EXPECT_EQ(appAuthCode(service().error()), Code::invalidCredentials);
}

} // namespace
} // namespace quorell::test
