/*
 * Covers both ends of an OAuth sign-in with PKCE: the authorize URL with a hashed challenge and a
 * state, and the callback link that brings back the code. The caller makes a verifier, passes it
 * with a state to openRouterAuthorizeURL and must keep both: openRouterCallbackCode compares the
 * state, and PKCE needs the verifier when the code is exchanged. Nothing is stored between the
 * calls.
 */
#include "services/provideraccounts/OpenRouterPKCE.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QUrlQuery>

#include <openssl/rand.h>

namespace quorell {

namespace {

// 32 bytes are 256 bits, which at 6 bits a character make 43 characters without padding, the
// shortest verifier PKCE allows.
constexpr int kVerifierBytes = 32;

QString base64UrlUnpadded(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The host of a raw authority: without user info and without a port.
QStringView rawHost(QStringView authority)
{
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    // An IPv6 host such as [::1] ends in a bracket, and its colons are not a port separator.
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0 && !authority.endsWith(u']'))
        authority = authority.left(colon);
    return authority;
}

// The first query item named name, decoded; none when there is none or it
// has no "=" (no value, which differs from an empty one).
std::optional<QString> firstQueryItem(const QString &encodedQuery, QStringView name)
{
    // Split while still encoded, so code=a%26b stays one item and gives a&b. The first match
    // decides: state=a&state=b gives a.
    for (const QStringView item : QStringView(encodedQuery).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = equals < 0 ? item : item.left(equals);
        if (QUrl::fromPercentEncoding(key.toUtf8()) != name)
            continue;
        if (equals < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> openRouterCodeVerifier()
{
    QByteArray bytes(kVerifierBytes, Qt::Uninitialized);
    // The buffer starts uninitialized, so it may be used only when RAND_bytes reports success with
    // 1.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), kVerifierBytes) != 1)
        return std::nullopt;
    return base64UrlUnpadded(bytes);
}

QString openRouterCodeChallenge(const QString &verifier)
{
    // Hashes the verifier's text, not the random bytes behind it, as S256 requires.
    return base64UrlUnpadded(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

std::optional<QUrl> openRouterAuthorizeURL(const QString &authorizeEndpoint, const QString &apiBaseURL,
    const QString &codeVerifier, const QString &state)
{
    QUrl url(authorizeEndpoint, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QUrlQuery query;
    // apiBaseURL must not end in a slash, or the path would start with two.
    query.addQueryItem(QStringLiteral("callback_url"),
        apiBaseURL + QStringLiteral("/provider-accounts/openrouter/oauth/callback"));
    query.addQueryItem(QStringLiteral("code_challenge"), openRouterCodeChallenge(codeVerifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("key_label"), QStringLiteral("Quorell"));
    // Replaces a query the endpoint may already have.
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> openRouterCallbackCode(const QString &callbackURL, const QString &expectedState)
{
    const QUrl url(callbackURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    static const QString prefix = QStringLiteral("quorell://");
    // Tested on the raw text because QUrl lowercases scheme and host. A link with capitals there
    // can thus pass isOpenRouterCallbackLink and still give no code here.
    if (!callbackURL.startsWith(prefix))
        return std::nullopt;
    const QStringView afterScheme = QStringView(callbackURL).mid(prefix.size());
    qsizetype authorityEnd = afterScheme.size();
    // The earliest delimiter ends the authority: in provider-accounts/openrouter/oauth?state=s the
    // slash is at 17 and the question mark at 34, so 17 wins.
    for (const QChar end : {u'/', u'?', u'#'}) {
        if (const qsizetype at = afterScheme.indexOf(end); at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    if (rawHost(afterScheme.left(authorityEnd)) != QLatin1String("provider-accounts"))
        return std::nullopt;
    if (url.path() != QLatin1String("/openrouter/oauth"))
        return std::nullopt;
    const QString query = url.query(QUrl::FullyEncoded);
    const std::optional<QString> state = firstQueryItem(query, u"state");
    // The state is compared before the code is read, so a callback for another sign-in yields
    // nothing.
    if (!state || *state != expectedState)
        return std::nullopt;
    const std::optional<QString> code = firstQueryItem(query, u"code");
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

bool isOpenRouterCallbackLink(const QUrl &link)
{
    return link.isValid() && link.scheme() == QLatin1String("quorell")
        && link.host() == QLatin1String("provider-accounts") && link.path() == QLatin1String("/openrouter/oauth");
}

} // namespace quorell
