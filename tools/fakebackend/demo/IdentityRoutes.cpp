/*
 * Answers the sign-up, sign-in, password reset, profile update and token refresh calls of the
 * identity API from an IdentityStore. Each route is a plain function from the store and a JSON
 * body to a reply, wrapped by identityMethod, which does the checks they have in common before
 * calling it. The sign-in routes end in signedInReply, which issues the tokens; the id token is
 * what the update route later looks up, and the refresh token is what the token route exchanges.
 * All of them share one store, so an account made by one call is known to the next.
 */
#include "tools/fakebackend/demo/IdentityRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/IdentityStore.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <functional>

namespace quorell::fake::demo {

namespace {

// The WEAK_PASSWORD message spells this number out, so the two have to change together.
constexpr int kMinimumPasswordLength = 6;

// The status is sent twice, as the reply's own status and as "code" in the body, so a client may
// read either.
Reply identityError(const QString &message, int status = 400)
{
    return Reply::json(QJsonObject{{QStringLiteral("error"),
                           QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}}},
        status);
}

// A missing key and a value that is not a string both come back as an empty string, so the callers
// treat them like empty text.
QString bodyText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1StringView(key)).toString();
}

// What the sign-in methods answer: the user and fresh tokens.
Reply signedInReply(IdentityStore &store, const IdentityStore::User &user)
{
    // Each call asks the store for tokens anew, so this runs only once the caller has settled who
    // the user is. The lifetime goes out as text rather than as a JSON number, and an empty email
    // or name is left out instead of being sent as "".
    const IdentityStore::Tokens tokens = store.issueTokens(user.uid);
    QJsonObject reply{{QStringLiteral("localId"), user.uid}, {QStringLiteral("idToken"), tokens.idToken},
        {QStringLiteral("refreshToken"), tokens.refreshToken},
        {QStringLiteral("expiresIn"), QString::number(tokens.lifetime.count())}};
    if (!user.email.isEmpty())
        reply.insert(QStringLiteral("email"), user.email);
    if (!user.displayName.isEmpty())
        reply.insert(QStringLiteral("displayName"), user.displayName);
    return Reply::json(reply);
}

using Method = std::function<Reply(IdentityStore &, const QJsonObject &body)>;

// A method of the API: a key is required and the body must be a JSON object.
Handler identityMethod(const std::shared_ptr<IdentityStore> &store, Method answer)
{
    // The handler holds its own reference to the store, which keeps the store alive for as long as
    // the route is registered.
    return [store, answer = std::move(answer)](const Request &request) {
        const QUrlQuery query(QString::fromLatin1(request.query()));
        // Any key that is not empty passes; its value is not compared with anything.
        if (query.queryItemValue(QStringLiteral("key")).isEmpty())
            return identityError(QStringLiteral("API key not valid. Please pass a valid API key."));
        const QJsonDocument body = request.json();
        // Text that does not parse gives a null document, so it is refused here together with
        // arrays.
        if (!body.isObject())
            return identityError(QStringLiteral("INVALID_JSON"));
        return answer(*store, body.object());
    };
}

Reply answerSignUp(IdentityStore &store, const QJsonObject &body)
{
    const QString email = bodyText(body, "email");
    const QString password = bodyText(body, "password");
    // The address is checked before the password, so a body with both wrong gets INVALID_EMAIL. A
    // password of 5 characters is refused and one of 6 passes. Whether the address is already
    // taken is left to addUser, which then gives no user.
    if (!email.contains(QLatin1Char('@')))
        return identityError(QStringLiteral("INVALID_EMAIL"));
    if (password.size() < kMinimumPasswordLength)
        return identityError(QStringLiteral("WEAK_PASSWORD : Password should be at least 6 characters"));
    const auto user = store.addUser(email, password);
    return user ? signedInReply(store, *user) : identityError(QStringLiteral("EMAIL_EXISTS"));
}

Reply answerSignInWithPassword(IdentityStore &store, const QJsonObject &body)
{
    const auto user = store.userWithEmail(bodyText(body, "email"));
    if (!user)
        return identityError(QStringLiteral("EMAIL_NOT_FOUND"));
    if (!store.hasPassword(*user, bodyText(body, "password")))
        return identityError(QStringLiteral("INVALID_PASSWORD"));
    return signedInReply(store, *user);
}

Reply answerSendOobCode(IdentityStore &store, const QJsonObject &body)
{
    if (bodyText(body, "requestType") != QLatin1String("PASSWORD_RESET"))
        return identityError(QStringLiteral("INVALID_REQ_TYPE"));
    const auto user = store.userWithEmail(bodyText(body, "email"));
    if (!user)
        return identityError(QStringLiteral("EMAIL_NOT_FOUND"));
    // No mail is sent from here: the request is only recorded in the store, under the account's
    // own address rather than the text of the request, and the reply repeats that address.
    store.recordPasswordReset(user->email);
    return Reply::json(QJsonObject{{QStringLiteral("email"), user->email}});
}

Reply answerUpdate(IdentityStore &store, const QJsonObject &body)
{
    const auto uid = store.uidForIdToken(bodyText(body, "idToken").toUtf8());
    if (!uid)
        return identityError(QStringLiteral("INVALID_ID_TOKEN"));
    // Tests for presence, not for text: without the key the name stays as it was, while an empty
    // string clears it and the reply then has no "displayName".
    if (body.contains(QStringLiteral("displayName")))
        store.setDisplayName(*uid, bodyText(body, "displayName"));
    // Read after the name is set, so that the reply carries the new one. The dereference relies on
    // the store knowing the user of each uid it gives for an id token.
    const IdentityStore::User user = *store.user(*uid);
    QJsonObject reply{{QStringLiteral("localId"), user.uid}};
    if (!user.email.isEmpty())
        reply.insert(QStringLiteral("email"), user.email);
    if (!user.displayName.isEmpty())
        reply.insert(QStringLiteral("displayName"), user.displayName);
    return Reply::json(reply);
}

// The provider's tokens stand for its user as they are: the fake checks no
// signature, it only tells one token from another.
Reply answerSignInWithIdp(IdentityStore &store, const QJsonObject &body)
{
    // "postBody" is a query string inside the JSON body, such as
    // "id_token=abc&providerId=google.com", so it is parsed a second time and its values are
    // percent-decoded.
    const QUrlQuery postBody(bodyText(body, "postBody"));
    const QString providerId = postBody.queryItemValue(QStringLiteral("providerId"), QUrl::FullyDecoded);
    if (providerId != QLatin1String("google.com") && providerId != QLatin1String("github.com"))
        return identityError(QStringLiteral("INVALID_PROVIDER_ID"));
    // An id token is preferred and an access token is used only without one, so a provider that
    // sends just an access token works too.
    QString token = postBody.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    if (token.isEmpty())
        token = postBody.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (token.isEmpty())
        return identityError(QStringLiteral("INVALID_IDP_RESPONSE"));
    return signedInReply(store, store.userForProviderToken(providerId, token));
}

Reply answerToken(IdentityStore &store, const QJsonObject &body)
{
    if (bodyText(body, "grant_type") != QLatin1String("refresh_token"))
        return identityError(QStringLiteral("INVALID_GRANT_TYPE"));
    // An absent token and an unknown one get different errors, so the empty case is settled before
    // the store is asked.
    const QString refreshToken = bodyText(body, "refresh_token");
    if (refreshToken.isEmpty())
        return identityError(QStringLiteral("MISSING_REFRESH_TOKEN"));
    const auto tokens = store.refresh(refreshToken);
    if (!tokens)
        return identityError(QStringLiteral("INVALID_REFRESH_TOKEN"));
    // This reply names its fields in snake case, unlike the camel case of signedInReply, so it is
    // built separately. The user id comes from the refreshed tokens, as the request names no user.
    return Reply::json(QJsonObject{{QStringLiteral("id_token"), tokens->idToken},
        {QStringLiteral("refresh_token"), tokens->refreshToken},
        {QStringLiteral("expires_in"), QString::number(tokens->lifetime.count())},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")}, {QStringLiteral("user_id"), tokens->uid}});
}

} // namespace

void serveIdentityRoutes(FakeBackend &backend, const std::shared_ptr<IdentityStore> &store)
{
    // A new method should be registered through identityMethod as well, since the answer functions
    // check neither the key nor the shape of the body themselves.
    backend.on("POST", "/v1/accounts:signUp").always(identityMethod(store, answerSignUp));
    backend.on("POST", "/v1/accounts:signInWithPassword").always(identityMethod(store, answerSignInWithPassword));
    backend.on("POST", "/v1/accounts:sendOobCode").always(identityMethod(store, answerSendOobCode));
    backend.on("POST", "/v1/accounts:update").always(identityMethod(store, answerUpdate));
    backend.on("POST", "/v1/accounts:signInWithIdp").always(identityMethod(store, answerSignInWithIdp));
    backend.on("POST", "/v1/token").always(identityMethod(store, answerToken));
}

} // namespace quorell::fake::demo
