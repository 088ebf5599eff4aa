/*
 * Drives the client's whole request pipeline against a fake backend: choosing the user, fetching
 * token and key, building headers, sending, judging the status, decoding, and feeding the server
 * clock and the reachability state. Tests steer it through the fixture's shared state, such as
 * signedIn, tokens, keyFailure and the API URL, then read the recorded requests and lookup lists.
 * That state carries over from step to step within a test, so the tests clear or reset it where a
 * later check depends on it. Where timing matters, a held reply lets a test wait until the request
 * has arrived, change something, and only then release the answer.
 */
#include "tests/api/client/APIClientFixture.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/json/Reader.h"
#include "base/text/UUID.h"
#include "platform/net/TransportError.h"
#include "tests/api/client/APIErrorOf.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

using namespace quorell;
using namespace quorell::test;

namespace {

struct ThingReply
{
    QString id{};
    static ThingReply fromJson(const json::Reader &r) { return {r.required<QString>("id")}; }
};

const QByteArray kThingRoute = "/api/v1/things/{thing_id}";

APIRequestSpec thingSpec(HTTPMethod method, EndpointPolicy policy = {.requiresAuth = true})
{
    // The id holds an encoded slash and space. The target must be sent exactly so, because a
    // decoded %2F would split the id into two path segments; the backend then reads thing_id as
    // "a/b c".
    return {.path = QStringLiteral("/things/a%2Fb%20c"), .method = method, .policy = policy};
}

fake::Reply thingReply()
{
    return fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")}});
}

} // namespace

using APIClientPipeline = APIClientFixture;

TEST_F(APIClientPipeline, StandardHeadersOnEveryMethodAndWriteHeadersOnWrites)
{
    // Storing an id beforehand makes the header predictable; with nothing stored the client makes
    // one itself.
    defaults.setString(QStringLiteral("quorell.installationId"), QStringLiteral("install-1"));
    QSet<QByteArray> requestIds;
    for (const HTTPMethod method :
        {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::delete_, HTTPMethod::patch}) {
        const QByteArray raw = json::rawValue(method).latin1();
        SCOPED_TRACE(raw.toStdString());
        backend.clearRequests();
        backend.on(raw, kThingRoute).always(thingReply());
        EXPECT_EQ(runTask(client->request<ThingReply>(thingSpec(method))).id, QStringLiteral("t1"));

        const fake::Request &request = sent();
        EXPECT_EQ(request.method, raw);
        EXPECT_EQ(request.target, "/api/v1/things/a%2Fb%20c");
        EXPECT_EQ(request.pathParams.value(QStringLiteral("thing_id")), QStringLiteral("a/b c"));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("X-Quorell-Default-Wyrle"), "1");
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key"));
        EXPECT_TRUE(request.body.isEmpty());
        if (method == HTTPMethod::get) {
            EXPECT_FALSE(request.hasHeader("X-Installation-Id"));
            EXPECT_FALSE(request.hasHeader("X-Request-Id"));
        } else {
            EXPECT_EQ(request.header("X-Installation-Id"), "install-1");
            const QByteArray requestId = request.header("X-Request-Id");
            // The id must equal its own upper-case normal form, which holds only for a UUID
            // already written that way.
            EXPECT_EQ(text::normalizedUuid(QString::fromLatin1(requestId), text::LetterCase::upper),
                QString::fromLatin1(requestId));
            requestIds.insert(requestId);
        }
    }
    // Five methods less GET leave four ids. A repeated id would make the set smaller.
    EXPECT_EQ(requestIds.size(), 4);
}

TEST_F(APIClientPipeline, InstallationIdIsMadeOnceAndHeldForTheProcess)
{
    backend.on("POST", kThingRoute).always(thingReply());
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::post)));
    const std::optional<QString> stored = defaults.string(QStringLiteral("quorell.installationId"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(text::isUuid(*stored));
    EXPECT_EQ(*stored, stored->toUpper());

    // If the client read the store for each request, the next header would be "changed". It must
    // still be the first id, which shows that the value is held in memory.
    defaults.setString(QStringLiteral("quorell.installationId"), QStringLiteral("changed"));
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::post)));
    EXPECT_EQ(backend.requests().last().header("X-Installation-Id"), stored->toLatin1());
}

TEST_F(APIClientPipeline, BodyIsTheEncodedJSON)
{
    backend.on("POST", kThingRoute).always(thingReply());
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::post),
        QJsonObject{{QStringLiteral("name"), QStringLiteral("n")}}));
    // Comparing parsed objects leaves key order and spacing open; the raw-body tests are the ones
    // that fix the bytes.
    EXPECT_EQ(sent().json().object(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("n")}}));
}

TEST_F(APIClientPipeline, SpecHeadersReplaceStandardOnesButNeverTheTokenOrTheKey)
{
    backend.on("GET", kThingRoute).always(thingReply());
    // The precedence is standard headers, then the spec's, then the token and key the policy asks
    // for. So Content-Type gives way to the spec, but the two credentials do not.
    const QMap<QByteArray, QByteArray> spoofing{{"Content-Type", "text/plain"}, {"Authorization", "Bearer spoof"},
        {"X-Wyrle-Key", "spoof"}, {"Idempotency-Key", "k1"}};

    APIRequestSpec spec = thingSpec(HTTPMethod::get, {.requiresAuth = true, .includeEncryptionKey = true});
    spec.headers = spoofing;
    runTask(client->request<ThingReply>(spec));
    EXPECT_EQ(sent().header("Content-Type"), "text/plain");
    EXPECT_EQ(sent().header("Idempotency-Key"), "k1");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.clearRequests();
    // An empty policy makes the client add no token or key of its own, so there is nothing to
    // overrule the spec's values and they go out as given.
    spec.policy = {};
    runTask(client->request<ThingReply>(spec));
    EXPECT_EQ(sent().header("Authorization"), "Bearer spoof");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), "spoof");
}

TEST_F(APIClientPipeline, AuthFailuresSendNothing)
{
    backend.on("GET", kThingRoute).always(thingReply());
    // signedInAs is the current user and expected the account the request is bound to. Without a
    // bound account the request goes by whoever is signed in, so the first row fails only because
    // nobody is.
    const struct
    {
        const char *name;
        std::optional<QString> signedInAs;
        std::optional<QString> expected;
        bool tokenAvailable;
        bool userSwitchesDuringTokenFetch;
    } cases[] = {
        {"nobody signed in", std::nullopt, std::nullopt, true, false},
        {"expected user not signed in", QStringLiteral("uid-1"), QStringLiteral("uid-2"), true, false},
        {"expected user signed out", std::nullopt, QStringLiteral("uid-1"), true, false},
        {"no token", QStringLiteral("uid-1"), std::nullopt, false, false},
        {"user switched while the token was fetched", QStringLiteral("uid-1"), std::nullopt, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signedIn = c.signedInAs;
        if (!c.tokenAvailable)
            tokens.remove(QStringLiteral("uid-1"));
        onTokenAsked = c.userSwitchesDuringTokenFetch
            ? std::function<void()>([this] { signedIn = QStringLiteral("uid-2"); })
            : std::function<void()>();
        const auto error =
            apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get), {.expectedUserID = c.expected}));
        ASSERT_TRUE(error);
        EXPECT_NE(error->caseAs<apierror::NoAuthToken>(), nullptr) << error->message().toStdString();
        EXPECT_TRUE(backend.requests().isEmpty());
    }
}

TEST_F(APIClientPipeline, ExpectedUserBindsTheTokenAndUnauthenticatedEndpointsCarryNone)
{
    backend.on("GET", kThingRoute).always(thingReply());
    signedIn = QStringLiteral("uid-2");
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get), {.expectedUserID = QStringLiteral("uid-2")}));
    // The token is looked up once, under the account the request is bound to.
    EXPECT_EQ(tokenAsked, QList<QString>{QStringLiteral("uid-2")});
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-2");

    backend.clearRequests();
    signedIn.reset();
    // Without requiresAuth the bound account plays no part: uid-1 is expected and nobody is signed
    // in, yet the request goes out. The key is then asked for without a user.
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get, {.includeEncryptionKey = true}),
        {.expectedUserID = QStringLiteral("uid-1")}));
    EXPECT_FALSE(sent().hasHeader("Authorization"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_EQ(keyAsked, QList<std::optional<QString>>{std::nullopt});
}

TEST_F(APIClientPipeline, AccountKeyHeaderRule)
{
    enum class Outcome { withKey, withoutKey, keyUnavailable, noAuthToken };
    enum class KeySource { gives, notFound, userChanged };
    // A key that is not found stops the request if the policy requires it, or if the method writes
    // and the key is not marked optional. Required outweighs optional, as the PATCH row shows, and
    // a GET that merely includes the key goes out without it. Requiring a key without including it
    // fails before any lookup.
    const struct
    {
        const char *name;
        HTTPMethod method;
        EndpointPolicy policy;
        KeySource source;
        Outcome outcome;
        bool keyAsked;
    } cases[] = {
        {"GET, included", HTTPMethod::get, {.requiresAuth = true, .includeEncryptionKey = true}, KeySource::gives,
            Outcome::withKey, true},
        {"GET, included, not found", HTTPMethod::get, {.requiresAuth = true, .includeEncryptionKey = true},
            KeySource::notFound, Outcome::withoutKey, true},
        {"POST, included, not found", HTTPMethod::post, {.requiresAuth = true, .includeEncryptionKey = true},
            KeySource::notFound, Outcome::keyUnavailable, true},
        {"POST, included and optional, not found", HTTPMethod::post,
            {.requiresAuth = true, .includeEncryptionKey = true, .keyOptionalForWrite = true}, KeySource::notFound,
            Outcome::withoutKey, true},
        {"GET, required, not found", HTTPMethod::get,
            {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true}, KeySource::notFound,
            Outcome::keyUnavailable, true},
        {"PATCH, required and optional, not found", HTTPMethod::patch,
            {.requiresAuth = true,
                .includeEncryptionKey = true,
                .requiresEncryptionKey = true,
                .keyOptionalForWrite = true},
            KeySource::notFound, Outcome::keyUnavailable, true},
        {"required but not included", HTTPMethod::get, {.requiresAuth = true, .requiresEncryptionKey = true},
            KeySource::gives, Outcome::keyUnavailable, false},
        {"GET, included, user changed", HTTPMethod::get, {.requiresAuth = true, .includeEncryptionKey = true},
            KeySource::userChanged, Outcome::noAuthToken, true},
        {"not included", HTTPMethod::post, {.requiresAuth = true}, KeySource::gives, Outcome::withoutKey, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray raw = json::rawValue(c.method).latin1();
        backend.on(raw, kThingRoute).always(thingReply());
        backend.clearRequests();
        keyAsked.clear();
        // A null pointer lets the key source answer with the key. KeyNotFound is weighed against
        // the policy, while KeyUserChanged means the account is no longer the one the request
        // began with and ends as NoAuthToken even on a GET.
        keyFailure = c.source == KeySource::notFound ? std::make_exception_ptr(KeyNotFound())
            : c.source == KeySource::userChanged     ? std::make_exception_ptr(KeyUserChanged())
                                                     : std::exception_ptr();

        const auto error = apiErrorOf(client->request<ThingReply>(thingSpec(c.method, c.policy)));
        // One lookup bound to uid-1, or none at all: a second lookup would fail the row as surely
        // as a skipped one.
        const QList<std::optional<QString>> expectedAsks =
            c.keyAsked ? QList<std::optional<QString>>{QStringLiteral("uid-1")} : QList<std::optional<QString>>();
        EXPECT_EQ(keyAsked, expectedAsks);
        switch (c.outcome) {
        case Outcome::withKey:
        case Outcome::withoutKey:
            // The text after << is evaluated only when the expectation fails, so an empty error is
            // not dereferenced here.
            EXPECT_FALSE(error) << error->message().toStdString();
            ASSERT_EQ(backend.requests().size(), 1);
            // An absent header and an empty one both read as an empty value, so presence is
            // checked separately.
            EXPECT_EQ(sent().hasHeader("X-Wyrle-Key"), c.outcome == Outcome::withKey);
            EXPECT_EQ(sent().header("X-Wyrle-Key"), c.outcome == Outcome::withKey ? key.toLatin1() : QByteArray());
            break;
        case Outcome::keyUnavailable:
            ASSERT_TRUE(error);
            EXPECT_NE(error->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
            EXPECT_TRUE(backend.requests().isEmpty());
            break;
        case Outcome::noAuthToken:
            ASSERT_TRUE(error);
            EXPECT_NE(error->caseAs<apierror::NoAuthToken>(), nullptr);
            EXPECT_TRUE(backend.requests().isEmpty());
            break;
        }
    }
}

TEST_F(APIClientPipeline, StatusesBecomeAPIErrors)
{
    const QJsonObject runKey{{QStringLiteral("detail"),
        QJsonObject{{QStringLiteral("error"), QStringLiteral("run_key_expired")},
            {QStringLiteral("renewable"), false}}}};
    const QJsonObject detailError{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("quota")}}}};
    // The two rows with status 500 share one body: "quota" becomes the message only when
    // includesDetailError is set, otherwise it is "Unknown error". A top-level "error" is used
    // without the flag, as in the 404 row. A 401 has a fixed text whatever its body says, and the
    // HTML page of the 502 adds nothing to the message.
    const struct
    {
        fake::Reply reply;
        bool includesDetailError;
        QString message;
    } cases[] = {
        {fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}}, 401), false,
            QStringLiteral("Unauthorized - please sign in again")},
        {fake::Reply::json(runKey, 409), false, APIError(apierror::RunKeyExpired{false}).message()},
        {fake::Reply::json(detailError, 500), true, QStringLiteral("HTTP 500: quota")},
        {fake::Reply::json(detailError, 500), false, QStringLiteral("HTTP 500: Unknown error")},
        {fake::Reply::text("<html>gateway</html>", "text/html", 502), false, QStringLiteral("HTTP 502: Unknown error")},
        {fake::Reply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no such thing")}}, 404), false,
            QStringLiteral("HTTP 404: no such thing")},
    };
    for (const auto &c : cases) {
        backend.on("POST", kThingRoute).once(c.reply);
        const auto error = apiErrorOf(
            client->request<ThingReply>(thingSpec(HTTPMethod::post), {.includesDetailError = c.includesDetailError}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_FALSE(error->message().contains(QLatin1String("id-token")));
    }
}

TEST_F(APIClientPipeline, ARefusedTokenIsRenewedOnceAndTheRequestSentAgain)
{
    const QJsonObject body{{QStringLiteral("name"), QStringLiteral("n")}};
    const fake::Reply refused = fake::Reply::json(QJsonObject(), 401);

    // Renewed: the same request again, with the new token.
    renewedTokens.insert(QStringLiteral("uid-1"), QStringLiteral("id-token-renewed"));
    backend.on("POST", kThingRoute).once(refused).once(thingReply());
    EXPECT_EQ(runTask(client->request<ThingReply>(thingSpec(HTTPMethod::post), body)).id, QStringLiteral("t1"));
    // Each entry is the user and the token that was refused, so the renewal knows which token to
    // replace.
    EXPECT_EQ(renewalsAsked, QStringList{QStringLiteral("uid-1 id-token-1")});
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[1].header("Authorization"), "Bearer id-token-renewed");
    EXPECT_EQ(backend.requests()[1].json().object(), body);
    // The repeat keeps the id of the first try, so both carry the same identity although their
    // tokens differ.
    EXPECT_EQ(backend.requests()[1].header("X-Request-Id"), backend.requests()[0].header("X-Request-Id"));

    // Refused again: unauthorized, after one renewal.
    backend.clearRequests();
    renewalsAsked.clear();
    renewedTokens.insert(QStringLiteral("uid-1"), QStringLiteral("id-token-3"));
    // Two refusals are queued for one call: the first leads to the renewal, the second has to end
    // the call instead of starting another round.
    backend.on("PUT", kThingRoute).once(refused).once(refused);
    EXPECT_TRUE(apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::put)))->caseAs<apierror::Unauthorized>());
    // The refused token is now the one obtained in the step above, so a renewed token stays in use
    // for later requests.
    EXPECT_EQ(renewalsAsked, QStringList{QStringLiteral("uid-1 id-token-renewed")});
    EXPECT_EQ(backend.requests().size(), 2);

    // No renewal to be had (the session ended): unauthorized, sent once.
    backend.clearRequests();
    // With no entry for uid-1 the renewal brings no token, and the request must not be repeated
    // with the old one.
    renewedTokens.clear();
    backend.on("DELETE", kThingRoute).once(refused);
    EXPECT_TRUE(
        apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::delete_)))->caseAs<apierror::Unauthorized>());
    EXPECT_EQ(backend.requests().size(), 1);

    // A request without a token has none to renew.
    backend.clearRequests();
    renewalsAsked.clear();
    // A new token is on offer here, so the empty list of renewals shows that the client did not
    // ask, not that it asked in vain.
    renewedTokens.insert(QStringLiteral("uid-1"), QStringLiteral("id-token-4"));
    backend.on("PATCH", kThingRoute).once(refused);
    EXPECT_TRUE(apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::patch, {.requiresAuth = false})))
                    ->caseAs<apierror::Unauthorized>());
    EXPECT_TRUE(renewalsAsked.isEmpty());
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(APIClientPipeline, DecodeModesAndEmptyBodies)
{
    backend.on("DELETE", kThingRoute).always(fake::Reply::empty(204));
    const auto deleteSpec = [](APIDecodeMode mode) {
        return thingSpec(HTTPMethod::delete_, {.requiresAuth = true, .decodeMode = mode});
    };
    EXPECT_NO_THROW(runTask(client->request<EmptyResponse>(deleteSpec(APIDecodeMode::allowEmptyBody))));
    // requestData hands back the bytes without decoding them, so the strict mode does not object
    // to an empty body. The typed call below does, even for EmptyResponse.
    EXPECT_EQ(runTask(client->requestData(deleteSpec(APIDecodeMode::strict))), QByteArray());

    const auto strictEmpty = apiErrorOf(client->request<EmptyResponse>(deleteSpec(APIDecodeMode::strict)));
    ASSERT_TRUE(strictEmpty);
    EXPECT_NE(strictEmpty->caseAs<apierror::DecodingError>(), nullptr);
    EXPECT_TRUE(
        strictEmpty->message().endsWith(QLatin1String("Empty response body is not allowed for decode mode strict")));

    backend.on("GET", kThingRoute).always(fake::Reply::json(QJsonObject{{QStringLiteral("id"), 7}}));
    const auto wrongType = apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get)));
    ASSERT_TRUE(wrongType);
    EXPECT_NE(wrongType->caseAs<apierror::DecodingError>(), nullptr);
    // The mode names an array and the body is an object, yet the bytes come back as they are:
    // requestData does not apply the decode mode.
    EXPECT_EQ(runTask(client->requestData(thingSpec(HTTPMethod::get, {.decodeMode = APIDecodeMode::strictArray}))),
        QByteArray(R"({"id":7})"));

    backend.clearRequests();
    // Earlier steps have already asked for tokens, so the count is compared with this one. It must
    // not grow, because a mode unfit for request is refused before the token is fetched.
    const qsizetype tokensBefore = tokenAsked.size();
    const struct
    {
        APIDecodeMode mode;
        QString text;
    } arrayModes[] = {
        {APIDecodeMode::strictArray, QStringLiteral("Use requestArray(_:body:) for strict array endpoints")},
        {APIDecodeMode::resilientArray, QStringLiteral("Use requestArray(_:body:) for resilient array endpoints")},
    };
    for (const auto &c : arrayModes) {
        const auto error = apiErrorOf(
            client->request<ThingReply>(thingSpec(HTTPMethod::get, {.requiresAuth = true, .decodeMode = c.mode})));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.text);
    }
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(tokenAsked.size(), tokensBefore);
}

TEST_F(APIClientPipeline, EveryReplyDateFeedsTheServerClock)
{
    // The fake clock reads 2024-01-02T03:04:05.006Z and stands still: no round trip.
    backend.on("GET", kThingRoute)
        .once(thingReply().withHeader("Date", "Tue, 02 Jan 2024 03:04:00 GMT"))
        .once(fake::Reply::json(QJsonObject(), 500).withHeader("Date", "Tue, 02 Jan 2024 03:05:05 GMT"))
        .always(thingReply());
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get)));
    // 03:04:05.006 on the device less 03:04:00 from the server gives 5.006 seconds.
    EXPECT_DOUBLE_EQ(serverClock.deviceAhead(), 5.006);
    // An error reply counts too. Its Date is 03:05:05, so the device is now 59.994 seconds behind,
    // and the latest figure replaces the earlier one.
    EXPECT_TRUE(apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get))));
    EXPECT_DOUBLE_EQ(serverClock.deviceAhead(), -59.994);
    // This reply has no Date and has to leave the last figure as it was.
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get)));
    EXPECT_DOUBLE_EQ(serverClock.deviceAhead(), -59.994);
}

TEST_F(APIClientPipeline, StatusAloneReadsNothingButTheStatus)
{
    // Read normally, this date would move the clock by 5.006 seconds. The check for 0 further down
    // shows that the mode ignores reply headers as well as bodies.
    const QByteArray date = "Tue, 02 Jan 2024 03:04:00 GMT";
    const QJsonObject detail{{QStringLiteral("detail"), QStringLiteral("boom")}};
    backend.on("POST", kThingRoute)
        .once(fake::Reply::text("not json", "text/plain", 200).withHeader("Date", date))
        .once(fake::Reply::json(detail, 401).withHeader("Date", date))
        .once(fake::Reply::json(detail, 500));
    APIRequestOptions options;
    options.replyReading = APIReplyReading::statusAlone;

    // The status is 200, so the call succeeds, but the text "not json" is dropped and the result
    // is empty.
    EXPECT_EQ(runTask(client->requestData(thingSpec(HTTPMethod::post), options)), QByteArray());
    // A 401 comes back as a plain HTTPError here and not as Unauthorized, and neither error has a
    // message because the body is not read.
    for (const int status : {401, 500}) {
        const auto error = apiErrorOf(client->requestData(thingSpec(HTTPMethod::post), options));
        ASSERT_TRUE(error);
        const auto *http = error->caseAs<apierror::HTTPError>();
        ASSERT_TRUE(http);
        EXPECT_EQ(http->statusCode, status);
        EXPECT_FALSE(http->message.has_value());
    }
    EXPECT_DOUBLE_EQ(serverClock.deviceAhead(), 0);

    // A 2xx that arrives for a user no longer signed in does not count.
    const auto gate = backend.on("POST", kThingRoute).hold();
    auto task = client->requestData(thingSpec(HTTPMethod::post), options);
    // The user may change only after the request has arrived. Before that, the same NoAuthToken
    // could come from the checks made ahead of sending and would prove nothing about the reply.
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    signedIn = QStringLiteral("uid-2");
    gate->release(fake::Reply::empty(204));
    EXPECT_TRUE(apiErrorOf(std::move(task))->caseAs<apierror::NoAuthToken>());
}

TEST_F(APIClientPipeline, TypeAndBearerFirstLeadTheHeaders)
{
    backend.on("POST", kThingRoute).always(thingReply());
    APIRequestSpec spec = thingSpec(HTTPMethod::post, {.requiresAuth = true, .includeEncryptionKey = true});
    spec.headers = QMap<QByteArray, QByteArray>{{"X-Extra", "1"}};
    // The raw body brings its own content type, which is the one expected in the request in place
    // of application/json.
    spec.body = RawRequestBody{.data = "x", .contentType = QStringLiteral("text/plain")};
    APIRequestOptions options;
    options.headerOrder = APIHeaderOrder::typeAndBearerFirst;
    runTask(client->request<ThingReply>(std::move(spec), std::move(options)));

    // After the type and the bearer token come the other standard headers, then the spec's own,
    // and the key last.
    const QList<QByteArray> ours{"Content-Type", "Authorization", "X-Quorell-Default-Wyrle", "X-Installation-Id",
        "X-Request-Id", "X-Extra", "X-Wyrle-Key"};
    QList<QByteArray> names;
    // The transport adds headers of its own, such as Host. They are skipped, so only the relative
    // order of the client's headers is compared.
    for (const auto &[name, value] : sent().headers) {
        if (ours.contains(name))
            names.append(name);
    }
    EXPECT_EQ(names, ours);
    EXPECT_EQ(sent().header("Content-Type"), "text/plain");
    EXPECT_EQ(sent().body, "x");
}

TEST_F(APIClientPipeline, SignOutWhileWaitingDropsTheReply)
{
    const auto gate = backend.on("GET", kThingRoute).hold();
    auto task = client->request<ThingReply>(thingSpec(HTTPMethod::get));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // The user leaves while the reply is held back. The answer itself is a good one, so the error
    // can only come from a check of the user made after it arrives.
    signedIn.reset();
    gate->release(thingReply().withHeader("Date", "Tue, 02 Jan 2024 03:04:00 GMT"));
    const auto error = apiErrorOf(std::move(task));
    ASSERT_TRUE(error);
    EXPECT_NE(error->caseAs<apierror::NoAuthToken>(), nullptr);
    // The reply said 03:04:00 and would have given 5.006; a dropped reply must not move the clock.
    EXPECT_EQ(serverClock.deviceAhead(), 0);
}

TEST_F(APIClientPipeline, CancellationReachesTheCallerAsIs)
{
    CancellationSource cancelled;
    // The token is cancelled before the call starts, so the client has to notice it without
    // sending anything.
    cancelled.cancel();
    backend.on("GET", kThingRoute).always(thingReply());
    EXPECT_THROW(runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get), {}, cancelled.token())), Cancelled);
    EXPECT_TRUE(backend.requests().isEmpty());

    CancellationSource source;
    const auto gate = backend.on("POST", kThingRoute).hold();
    auto task = client->request<ThingReply>(thingSpec(HTTPMethod::post), {}, source.token());
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    source.cancel();
    // Cancelled is expected as its own type; wrapped in an APIError it would look to callers like
    // a failed request.
    EXPECT_THROW(runTask(std::move(task)), Cancelled);
    // Ending the task is not enough: the connection has to be closed as well. The backend learns
    // of that through the event loop, hence the pumping.
    EXPECT_TRUE(pumpUntil([&] { return gate->clientDisconnected(); }));
}

TEST_F(APIClientPipeline, AReplyAfterTheClientWentEndsTheRequestAsCancelled)
{
    const auto gate = backend.on("GET", kThingRoute).hold();
    auto task = client->request<ThingReply>(thingSpec(HTTPMethod::get));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // The test still owns the task after the client is destroyed. When the reply lets it run on,
    // it must end without using the client and without passing the date to the clock.
    client.reset();
    gate->release(thingReply().withHeader("Date", "Tue, 02 Jan 2024 03:04:00 GMT"));
    EXPECT_THROW(runTask(std::move(task)), Cancelled);
    EXPECT_EQ(serverClock.deviceAhead(), 0);
}

TEST_F(APIClientPipeline, ShouldProceedIsAskedJustBeforeSending)
{
    backend.on("POST", kThingRoute).always(thingReply());
    bool answer = false;
    int asked = 0;
    // The lambda refers to locals of the test, which is sound because both calls run their task to
    // the end before the test goes on.
    const auto check = [&]() -> QCoro::Task<bool> {
        ++asked;
        // The token for this request has already been fetched when the question is put: one lookup
        // at the first call, two at the second.
        EXPECT_EQ(tokenAsked.size(), asked);
        co_return answer;
    };
    // An answer of false ends the request as NoAuthToken, just like a lost user, with nothing
    // sent.
    const auto refused = apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::post), {.shouldProceed = check}));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());

    answer = true;
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::post), {.shouldProceed = check}));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(APIClientPipeline, RedirectToAnotherOriginNeverCarriesTheTokenOrKey)
{
    // A second backend has a port of its own, which is enough to make it another origin.
    fake::FakeBackend other;
    ASSERT_TRUE(other.listen());
    other.on("GET", "/api/v1/elsewhere").always(thingReply());
    backend.on("GET", kThingRoute)
        .always(fake::Reply::empty(302).withHeader("Location", other.apiUrl().toEncoded() + "/elsewhere"));
    // The refusal may show as an APIError with status 302 or as a transport error, and both are
    // accepted. Only a normal return means that the redirect was followed.
    try {
        runTask(client->request<ThingReply>(
            thingSpec(HTTPMethod::get, {.requiresAuth = true, .includeEncryptionKey = true})));
        ADD_FAILURE() << "followed the redirect";
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 302);
    } catch (const net::TransportError &) {
    }
    EXPECT_EQ(backend.requests().size(), 1);
    // This is the check that counts: with no request at the other backend, neither credential can
    // have reached it.
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(APIClientPipeline, URLAndTransportFailures)
{
    // The bracket around the IPv6 host is not closed, so no valid URL can be formed from this
    // base.
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://[::1"));
    const auto invalid = apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get)));
    ASSERT_TRUE(invalid);
    EXPECT_NE(invalid->caseAs<apierror::InvalidURL>(), nullptr);

    // A short-lived backend supplies a port number that was free a moment ago. It is destroyed at
    // the end of the block, so nothing of it is left to answer there.
    quint16 closedPort = 0;
    {
        fake::FakeBackend gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    // A failed connection keeps its own type and is not turned into an APIError, which is why
    // apiErrorOf is not used here.
    EXPECT_THROW(runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get))), net::TransportError);
}

TEST_F(APIClientPipeline, EveryExchangeTellsWhetherTheBackendAnswered)
{
    QList<bool> told;
    // The list records every change signal. It shows repeated signals that isReachable() alone
    // would hide.
    QObject::connect(&reachability, &BackendReachability::changed, [&] { told.append(reachability.isReachable()); });
    quint16 closedPort = 0;
    {
        fake::FakeBackend gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    const QString reached = backend.baseUrl().toString();
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    // Two failures in a row must give a single signal, since the state changes only at the first.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get))), net::TransportError);
    EXPECT_FALSE(reachability.isReachable());

    // Any status is an answer: a 404 too.
    info.set(InfoKey::quorellApiUrl, reached);
    // This test registers no route, so the backend answers with an error status, and that is
    // enough to count as reachable.
    EXPECT_TRUE(apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get))));
    EXPECT_TRUE(reachability.isReachable());
    // A failure the client makes before sending says nothing of the backend.
    signedIn.reset();
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    EXPECT_TRUE(apiErrorOf(client->request<ThingReply>(thingSpec(HTTPMethod::get))));
    // Two transport failures, one answer and one failure before sending add up to false, then
    // true. A third entry would mean that the last call was counted as an exchange.
    EXPECT_EQ(told, (QList<bool>{false, true}));
}

TEST_F(APIClientPipeline, PlainHttpCarriesTheTokenAndKeyOnlyToLoopback)
{
    // Refused while building: nothing is sent, so no request leaves this machine.
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://api.example.invalid"));
    // These are the three ways a credential can get into a request. The last row has no policy at
    // all: the name of the header in the spec is enough for a refusal.
    const struct
    {
        const char *name;
        APIRequestSpec spec;
    } refused[] = {
        {"token", thingSpec(HTTPMethod::get)},
        {"key by policy", thingSpec(HTTPMethod::get, {.includeEncryptionKey = true})},
        {"key as a header",
            {.path = QStringLiteral("/things"), .headers = QMap<QByteArray, QByteArray>{{"X-Wyrle-Key", "a2V5"}}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const auto error = apiErrorOf(client->request<ThingReply>(c.spec));
        ASSERT_TRUE(error);
        EXPECT_NE(error->caseAs<apierror::InvalidURL>(), nullptr);
    }

    // The host name localhost counts as loopback, so the token may travel over plain HTTP here.
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://localhost:%1").arg(backend.port()));
    backend.on("GET", kThingRoute).always(thingReply());
    runTask(client->request<ThingReply>(thingSpec(HTTPMethod::get)));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
}

TEST_F(APIClientPipeline, TransferResponseCheck)
{
    // The check either returns or throws, so the lambda turns both outcomes into a text that can
    // be compared. The body holds "error" and "message" side by side to show which one is used.
    const auto check = [this](int status, std::optional<QString> expected) -> QString {
        try {
            client->validateTransferResponse(
                {status, {}, QByteArrayLiteral(R"({"detail":{"error":"e","message":"m"}})"), {}}, expected);
            return QStringLiteral("passed");
        } catch (const APIError &error) {
            return error.message();
        }
    };
    const std::optional<QString> me = QStringLiteral("uid-1");
    EXPECT_EQ(check(206, me), QStringLiteral("passed"));
    EXPECT_EQ(check(206, QStringLiteral("uid-2")), QStringLiteral("No authentication token available"));
    // No expected user means failure here even though uid-1 is signed in, unlike request, where it
    // stands for whoever is signed in.
    EXPECT_EQ(check(206, std::nullopt), QStringLiteral("No authentication token available"));
    EXPECT_EQ(check(401, me), QStringLiteral("Unauthorized - please sign in again"));
    // "message" wins over "error" within "detail", so the text ends in m and not in e.
    EXPECT_EQ(check(416, me), QStringLiteral("HTTP 416: m"));
    // The same call passed above with 206. Only the user has gone, so the success status does not
    // help.
    signedIn.reset();
    EXPECT_EQ(check(206, me), QStringLiteral("No authentication token available"));
}

TEST_F(APIClientPipeline, AnAuthorizedRequestIsBuiltWholeButNotSentAndHasNoJSONContentType)
{
    // This goes through the same token and key steps as a sent request, but returns the result to
    // the caller. The method is a POST, so the installation and request ids of a write are
    // expected too.
    const net::HTTPRequest request =
        runTask(client->authorizedRequest({.path = QStringLiteral("/assets/a1/file"),
                                              .method = HTTPMethod::post,
                                              .policy = {.requiresAuth = true, .includeEncryptionKey = true}},
            QStringLiteral("uid-1")));
    EXPECT_EQ(request.url.toString(), backend.apiUrl().toString() + QStringLiteral("/assets/a1/file"));
    EXPECT_EQ(request.method, "POST");
    // A request sent by the client has application/json even without a body. Here the type is left
    // out, so the caller has to set one if it adds a body.
    EXPECT_FALSE(request.headers.contains("Content-Type"));
    EXPECT_EQ(request.headers.value("X-Quorell-Default-Wyrle"), QByteArray("1"));
    EXPECT_EQ(request.headers.value("Authorization"), QByteArray("Bearer id-token-1"));
    EXPECT_EQ(request.headers.value("X-Wyrle-Key"), key.toUtf8());
    EXPECT_TRUE(request.headers.contains("X-Installation-Id"));
    EXPECT_TRUE(request.headers.contains("X-Request-Id"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());

    // Bound to another account than the one signed in: nothing to build.
    EXPECT_THROW(
        runTask(client->authorizedRequest({.path = QStringLiteral("/assets/a1/file"), .policy = {.requiresAuth = true}},
            QStringLiteral("uid-2"))),
        APIError);
}
