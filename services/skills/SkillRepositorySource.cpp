/*
 * Turns a pasted repository address into a contents API request and decides which download
 * addresses may then be fetched. Both answers rest on apiBaseURL, so replacing it moves the
 * request and the accepted origin together.
 */
#include "services/skills/SkillRepositorySource.h"

#include "api/client/APIPath.h"
#include "base/text/Whitespace.h"
#include "platform/net/URLPath.h"

#include <QtCore/QList>
#include <QtCore/QPair>

namespace quorell {

namespace {

// The port, the scheme's default when none is written.
int skillURLPort(const QUrl &url)
{
    // An https address without a port and one that writes 443 both yield 443, so they count as one
    // origin. Schemes other than http and https yield -1 when no port is written.
    if (url.scheme() == QLatin1String("https"))
        return url.port(443);
    return url.port(url.scheme() == QLatin1String("http") ? 80 : -1);
}

bool sameSkillOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && skillURLPort(a) == skillURLPort(b);
}

} // namespace

SkillRepositorySource SkillRepositorySource::github()
{
    return SkillRepositorySource{
        .apiBaseURL = QUrl(QStringLiteral("https://api.github.com")),
        .repositoryWebHost = QStringLiteral("github.com"),
        .downloadHosts = {QStringLiteral("raw.githubusercontent.com")},
    };
}

SkillRepositorySource SkillRepositorySource::github(const std::optional<QString> &apiBaseURLOverride)
{
    SkillRepositorySource source = github();
    if (apiBaseURLOverride) {
        source.apiBaseURL = QUrl(*apiBaseURLOverride);
        // With the list empty, only the override's own origin passes allowsDownload; left filled,
        // it would still admit files from the public host.
        source.downloadHosts.clear();
    }
    return source;
}

std::optional<QUrl> SkillRepositorySource::contentsAPIURL(const QString &repositoryURL) const
{
    QString address = text::trimWhitespaceAndNewlines(repositoryURL);
    if (address.endsWith(u'/'))
        address.chop(1);
    const QString hostPrefix = repositoryWebHost + u'/';
    if (const qsizetype host = address.indexOf(hostPrefix); host >= 0)
        address = address.mid(host + hostPrefix.size());

    const QStringList parts = address.split(u'/');
    if (parts.size() < 2)
        return std::nullopt;
    QStringList segments{QStringLiteral("repos"), parts[0], parts[1], QStringLiteral("contents")};
    // "owner/repo/tree/main/a/b" splits into six parts: "main" becomes the ref, and "a" and "b"
    // follow "contents". "owner/repo/tree/main" has only four, so the repository root is listed.
    const bool namesFolder = parts.size() > 4 && parts[2] == QLatin1String("tree");
    if (namesFolder)
        segments += parts.mid(4);
    QUrl url = net::appendingPathSegments(apiBaseURL, segments);
    if (!url.isValid())
        return std::nullopt;
    if (namesFolder)
        url.setQuery(percentEncodedQuery({{QStringLiteral("ref"), parts[3]}}).mid(1), QUrl::StrictMode);
    else
        url.setPath(url.path(QUrl::FullyEncoded) + u'/', QUrl::StrictMode);
    return url;
}

bool SkillRepositorySource::allowsDownload(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Tested first because the API's origin may be http or on another port, which the rule for
    // downloadHosts below refuses.
    if (sameSkillOrigin(url, apiBaseURL))
        return true;
    return url.scheme() == QLatin1String("https") && skillURLPort(url) == 443 && downloadHosts.contains(url.host());
}

} // namespace quorell
