/*
 * Takes the federated sign-in step from the app configuration to a credential: a sign-in page is
 * shown, its callback is unwrapped to a link, and that link is exchanged at the backend for the
 * provider's tokens. A scripted web session stands in for the page and a local fake backend for
 * the exchange, while the HTTP transport is the real one. The flow stops at the first step that
 * fails, so the tests also check that later steps were not reached. The recorded pages and
 * requests show what was sent.
 */
#include "services/auth/federated/OAuthCredentialFlow.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "platform/identity/IdentityError.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/auth/federated/OAuthCredentialError.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <variant>

using namespace quorell;

namespace {

// Only the app configuration matters to the credential step.
class ConfiguredIdentityClient final : public IdentityClient
{
public:
    std::optional<IdentityAppConfiguration> configuration;

    // Follows the configuration, so clearing it makes the client unconfigured as well.
    bool isConfigured() const override { return configuration.has_value(); }
    std::optional<IdentityAppConfiguration> appConfiguration() const override { return configuration; }
    std::optional<IdentityUser> currentUser() const override { return std::nullopt; }
    // No listener is kept and the handle is null, which holds as long as the flow does not listen
    // for sign-ins.
    std::unique_ptr<IdentityStateListenerHandle> addStateListener(StateListener) override { return nullptr; }
    // None of these is a coroutine, so a call throws at once instead of when its task is awaited.
    QCoro::Task<IdentityUser> signIn(QString, QString) override { throw unused(); }
    QCoro::Task<IdentityUser> createUser(QString, QString) override { throw unused(); }
    QCoro::Task<IdentityUser> signIn(IdentityCredential) override { throw unused(); }
    QCoro::Task<void> commitDisplayName(QString, QString) override { throw unused(); }
    QCoro::Task<void> sendPasswordReset(QString) override { throw unused(); }
    QCoro::Task<void> signOut() override { throw unused(); }
    QCoro::Task<QString> idToken(QString) override { throw unused(); }
    QCoro::Task<QString> renewedIdToken(QString, QString) override { throw unused(); }

private:
    static IdentityError unused() { return IdentityError(IdentityErrorCode::internalError); }
};

// Answers every sign-in page with one scripted callback or error.
class ScriptedWebAuthentication final : public WebAuthenticationSession
{
public:
    // The initial empty URL stands for a session that ended without a callback.
    std::variant<QUrl, WebAuthenticationSessionError> answer = QUrl();
    QList<QUrl> shown;
    QString callbackScheme;
    std::optional<bool> ephemeral;

    QCoro::Task<QUrl> authenticate(QUrl url, QString scheme, bool prefersEphemeralSession) override
    {
        // Recorded before the answer is looked at, so a page that ends in an error counts as shown
        // too.
        shown.append(url);
        callbackScheme = scheme;
        ephemeral = prefersEphemeralSession;
        // Thrown inside a coroutine, so the error reaches the flow when it awaits the task.
        if (const auto *error = std::get_if<WebAuthenticationSessionError>(&answer))
            throw *error;
        co_return QUrl(std::get<QUrl>(answer)); // a copy: co_return moves from an lvalue
    }
};

// Contains an escaped slash on purpose: the exchange must receive this exact text, so one round of
// decoding too many would turn "%2F" into "/" and show up.
const QString kExchangeRequestUri =
    QStringLiteral("https://proj-1.auth.example/__/auth/callback?code=4%2F0Ab&state=xyz");

// Builds the callback as two nested URLs: the link sits in the "link" item of an inner URL, which
// sits in "deep_link_id" of the outer one. Each level escapes once more, so "%2F" in the link
// becomes "%252F" in the inner URL and "%25252F" in the outer one.
QUrl callbackWithLink(const QString &link)
{
    const QString inner =
        QStringLiteral("https://proj-1.auth.example/__/auth/callback?authType=signInWithRedirect&link=")
        + QString::fromLatin1(QUrl::toPercentEncoding(link));
    // Strict parsing refuses a malformed URL instead of repairing it, so the escaping above
    // reaches the flow as built.
    return QUrl(QStringLiteral("com.example.apps.123-abc://firebaseauth/link?deep_link_id=")
            + QString::fromLatin1(QUrl::toPercentEncoding(inner)),
        QUrl::StrictMode);
}

class OAuthCredentialFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        // The callback scheme is the client id with its dot-separated parts reversed:
        // "123-abc.apps.example.com" gives "com.example.apps.123-abc", as the callback and the
        // first test expect.
        identity.configuration = IdentityAppConfiguration{.oauthClientId = QStringLiteral("123-abc.apps.example.com"),
            .projectId = QStringLiteral("proj-1"),
            .apiKey = QStringLiteral("KEY-1")};
        web.answer = callbackWithLink(kExchangeRequestUri);
    }

    fake::Route &exchange() { return backend.on("POST", "/v1/accounts:signInWithIdp"); }

    // An empty origin means the fake backend; a test passes its own to make the exchange step
    // fail.
    OAuthCredentialFlow flow(QUrl origin = {})
    {
        // The flow works on the fixture's own fakes, so changes a test makes to the configuration
        // or the answer count for the next run.
        return OAuthCredentialFlow({.identity = identity,
            .webAuthentication = web,
            .transport = transport,
            .identityAPIOrigin = origin.isEmpty() ? backend.baseUrl() : origin,
            .hostedDomainSuffix = QStringLiteral(".auth.example"),
            .bundleIdentifier = QStringLiteral("com.quorell.app"),
            .makeUuid = [this] { return uuids.at(madeUuids++ % uuids.size()); }});
    }

    // The flow is a temporary that lives until the end of the statement, so the task has to be
    // finished within it, as runTask does.
    IdentityCredential run(FederatedProvider provider)
    {
        return test::runTask(flow().credential(provider, federatedScopes(provider)));
    }

    // The failure of a run that must fail, or none when it succeeded.
    template <typename E>
    std::optional<E> failure(FederatedProvider provider, QUrl origin = {})
    {
        // An error of another type is not caught and fails the test, so the type asked for is part
        // of the check.
        try {
            test::runTask(flow(origin).credential(provider, federatedScopes(provider)));
        } catch (const E &error) {
            return error;
        }
        return std::nullopt;
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    ConfiguredIdentityClient identity;
    ScriptedWebAuthentication web;
    // Written in lower case, while the requests must carry them in upper case. The list is used in
    // turn: the first id becomes the session id and the second the event id, and a further one
    // starts over.
    const QList<QUuid> uuids{QUuid(QStringLiteral("8d3c0f4e-1111-4b5a-9c2d-0123456789ab")),
        QUuid(QStringLiteral("00000000-2222-4b5a-9c2d-0123456789ab"))};
    int madeUuids = 0;
};

} // namespace

TEST_F(OAuthCredentialFlowTest, ExchangesTheCallbackForAGoogleCredential)
{
    // The reply's own "idToken" must not be mistaken for the provider's "oauthIdToken".
    exchange().always(fake::Reply::json(QJsonObject{{QStringLiteral("oauthIdToken"), QStringLiteral("ID-T")},
        {QStringLiteral("oauthAccessToken"), QStringLiteral("AC-T")},
        {QStringLiteral("idToken"), QStringLiteral("ignored")}}));

    EXPECT_EQ(run(FederatedProvider::google),
        IdentityCredential::google(QStringLiteral("ID-T"), QStringLiteral("AC-T")));

    ASSERT_EQ(web.shown.size(), 1);
    const QUrl page = web.shown.first();
    // The host is the project id followed by the hosted domain suffix: "proj-1" and
    // ".auth.example".
    EXPECT_EQ(page.host(), QStringLiteral("proj-1.auth.example"));
    const QUrlQuery query(page);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sessionId")),
        QStringLiteral("8D3C0F4E-1111-4B5A-9C2D-0123456789AB"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("eventId")), QStringLiteral("00000000-2222-4B5A-9C2D-0123456789AB"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("providerId")), QStringLiteral("google.com"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scopes")), QStringLiteral("email,profile"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("apiKey")), QStringLiteral("KEY-1"));
    EXPECT_EQ(web.callbackScheme, QStringLiteral("com.example.apps.123-abc"));
    // The session is asked for as not ephemeral, and as an optional the field also shows that the
    // page was requested at all.
    EXPECT_EQ(web.ephemeral, false);

    ASSERT_EQ(backend.requests().size(), 1);
    const fake::Request &sent = backend.requests().first();
    EXPECT_EQ(sent.target, QByteArrayLiteral("/v1/accounts:signInWithIdp?key=KEY-1"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArrayLiteral("application/json"));
    // The link comes out of both nested URLs unchanged, and the session id is the one the page was
    // opened with.
    EXPECT_EQ(json::parse(sent.body),
        QJsonObject({{QStringLiteral("requestUri"), kExchangeRequestUri},
            {QStringLiteral("sessionId"), QStringLiteral("8D3C0F4E-1111-4B5A-9C2D-0123456789AB")},
            {QStringLiteral("returnSecureToken"), true}, {QStringLiteral("returnIdpCredential"), true}}));
}

TEST_F(OAuthCredentialFlowTest, ReadsTheExchangeReplyByProvider)
{
    // One reply for each run below, in this order. GitHub needs just the access token. Google
    // needs the id token, and a missing access token becomes an empty string. With an access token
    // alone Google counts as an unsupported provider, and a reply with neither token as having
    // none.
    exchange()
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("oauthAccessToken"), QStringLiteral("GH-T")}}))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("oauthIdToken"), QStringLiteral("ID-T")}}))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("oauthAccessToken"), QStringLiteral("AC-T")}}))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("kind"), QStringLiteral("x")}}));

    EXPECT_EQ(run(FederatedProvider::github), IdentityCredential::github(QStringLiteral("GH-T")));
    EXPECT_EQ(run(FederatedProvider::google), IdentityCredential::google(QStringLiteral("ID-T"), QString()));
    const auto accessOnly = failure<OAuthCredentialError>(FederatedProvider::google);
    ASSERT_TRUE(accessOnly);
    EXPECT_EQ(accessOnly->failure(), OAuthCredentialFailure::unsupportedProvider);
    const auto none = failure<OAuthCredentialError>(FederatedProvider::github);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->failure(), OAuthCredentialFailure::noTokens);
    EXPECT_EQ(QUrlQuery(web.shown.first()).queryItemValue(QStringLiteral("scopes")), QStringLiteral("user:email"));
}

TEST_F(OAuthCredentialFlowTest, ARefusedExchangeFailsWithItsStatusButNotItsBody)
{
    // The error text stands for something that must not end up in a message: the status is kept,
    // the body is not.
    exchange().always(fake::Reply::json(
        QJsonObject{{QStringLiteral("error"),
            QJsonObject{{QStringLiteral("message"), QStringLiteral("INVALID_IDP_RESPONSE secret-ish")}}}},
        400));
    const auto error = failure<OAuthCredentialError>(FederatedProvider::google);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->failure(), OAuthCredentialFailure::signInFailed);
    EXPECT_EQ(error->httpStatus(), 400);
    EXPECT_FALSE(error->message().contains(QLatin1String("INVALID_IDP_RESPONSE")));
}

TEST_F(OAuthCredentialFlowTest, AReplyThatIsNoObjectFails)
{
    // An array is valid JSON and gets past the parser, so the flow itself refuses it; the HTML
    // page fails in the parser, whose error is passed on as it is.
    exchange()
        .once(fake::Reply::json(QJsonArray{QStringLiteral("oauthIdToken")}))
        .once(fake::Reply::text(QByteArrayLiteral("<html>"), QByteArrayLiteral("text/html")));
    const auto array = failure<OAuthCredentialError>(FederatedProvider::google);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->failure(), OAuthCredentialFailure::unparsableResponse);
    const auto notJson = failure<json::JSONError>(FederatedProvider::google);
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->kind(), json::JSONErrorKind::malformed);
}

TEST_F(OAuthCredentialFlowTest, StopsBeforeTheExchangeWhenACallbackStepFails)
{
    // The backend would answer the exchange with success, so a step that failed to stop would be
    // seen as a missing failure and as a request.
    exchange().always(fake::Reply::json(QJsonObject{{QStringLiteral("oauthIdToken"), QStringLiteral("ID-T")}}));
    // From top to bottom: no callback at all, a callback without the nested URL, a good callback
    // with an origin the flow refuses, and a person who closes the page. The last has no failure
    // value because the web session's own error passes through unmapped.
    const struct
    {
        std::variant<QUrl, WebAuthenticationSessionError> answer;
        QUrl origin;
        std::optional<OAuthCredentialFailure> failure;
    } cases[] = {
        {QUrl(), {}, OAuthCredentialFailure::noCallbackURL},
        {QUrl(QStringLiteral("com.example.apps.123-abc://firebaseauth/link?link=x")), {},
            OAuthCredentialFailure::unparsableCallback},
        {callbackWithLink(kExchangeRequestUri), QUrl(QStringLiteral("http://id.example")),
            OAuthCredentialFailure::invalidRESTURL},
        {WebAuthenticationSessionError(WebAuthenticationSessionErrorCode::canceledLogin), {}, std::nullopt},
    };
    for (const auto &c : cases) {
        web.answer = c.answer;
        try {
            test::runTask(
                flow(c.origin).credential(FederatedProvider::google, federatedScopes(FederatedProvider::google)));
            ADD_FAILURE() << "no failure";
        } catch (const OAuthCredentialError &error) {
            EXPECT_EQ(std::optional(error.failure()), c.failure);
        } catch (const WebAuthenticationSessionError &error) {
            // Reached by the row without a failure value alone; a web session error in another row
            // fails here.
            EXPECT_FALSE(c.failure);
            EXPECT_EQ(error.errorCode(), 1);
        }
    }
    // Looked at after the whole table, so none of the four rows may have sent a request.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(OAuthCredentialFlowTest, NeedsTheAppConfigurationButNotItsProjectOrKey)
{
    exchange().always(fake::Reply::json(QJsonObject{{QStringLiteral("oauthIdToken"), QStringLiteral("ID-T")}}));
    // The second configuration exists but has no client id, and that counts as missing as well.
    for (const auto &configuration : {std::optional<IdentityAppConfiguration>(),
             std::optional(IdentityAppConfiguration{.apiKey = QStringLiteral("K")})}) {
        identity.configuration = configuration;
        const auto error = failure<OAuthCredentialError>(FederatedProvider::google);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->failure(), OAuthCredentialFailure::missingConfiguration);
    }
    // The configuration is checked before a page is opened.
    EXPECT_TRUE(web.shown.isEmpty());

    // Without a project id the domain is the suffix alone, which must then
    // be a host of its own.
    identity.configuration = IdentityAppConfiguration{.oauthClientId = QStringLiteral("123-abc.apps.example.com")};
    // The host would be ".auth.example", which starts with an empty label and makes no valid URL.
    const auto noProject = failure<OAuthCredentialError>(FederatedProvider::google);
    ASSERT_TRUE(noProject);
    EXPECT_EQ(noProject->failure(), OAuthCredentialFailure::invalidAuthURL);

    identity.configuration->projectId = QStringLiteral("proj-1");
    EXPECT_EQ(run(FederatedProvider::google), IdentityCredential::google(QStringLiteral("ID-T"), QString()));
    // A missing key is no error: it is sent as an empty value, to the page and to the exchange.
    EXPECT_EQ(QUrlQuery(web.shown.last()).queryItemValue(QStringLiteral("apiKey")), QString());
    // One request for four runs: the three that failed stopped before the exchange.
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().target, QByteArrayLiteral("/v1/accounts:signInWithIdp?key="));
}

TEST_F(OAuthCredentialFlowTest, ATransportFailurePassesUnchanged)
{
    QUrl closed = backend.baseUrl();
    {
        // Listening gets the backend a real address; leaving the block destroys it, so nothing
        // answers there any more and the connection is refused.
        fake::FakeBackend gone;
        ASSERT_TRUE(gone.listen());
        closed = gone.baseUrl();
    }
    // The page and its callback succeed here, so the error comes from the exchange, and its type
    // shows that it was not wrapped in a credential error.
    const auto error = failure<net::TransportError>(FederatedProvider::google, closed);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), net::TransportError::Code::cannotConnectToHost);
}
