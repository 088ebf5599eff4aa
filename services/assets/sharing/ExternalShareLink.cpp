#include "services/assets/sharing/ExternalShareLink.h"

#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/encryption/crypto/SymmetricKey.h"

namespace quorell {

namespace {

// The host of an absolute address as written: after "//", without user
// information and port. None when there is no authority.
std::optional<QStringView> rawShareViewerHost(QStringView address, qsizetype schemeEnd)
{
    QStringView rest = address.sliced(schemeEnd + 1);
    if (!rest.startsWith(u"//"))
        return std::nullopt;
    rest = rest.sliced(2);
    QStringView authority = rest.left(rest.indexOf(u'/'));
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    if (authority.startsWith(u'['))
        return authority.left(authority.indexOf(u']') + 1);
    return authority.left(authority.indexOf(u':'));
}

bool isAcceptedShareViewer(const QString &viewerUrl)
{
    const QUrl parsed(viewerUrl, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return false;
    // A "?" or "#" anywhere starts a query or a fragment, empty ones too.
    if (viewerUrl.contains(u'?') || viewerUrl.contains(u'#'))
        return false;
    const qsizetype schemeEnd = viewerUrl.indexOf(u':');
    const QStringView scheme = QStringView(viewerUrl).left(schemeEnd);
    const std::optional<QStringView> host = rawShareViewerHost(viewerUrl, schemeEnd);
    if (!host || host->isEmpty())
        return false;
    if (scheme == u"https")
        return true;
    return scheme == u"http" && (*host == u"localhost" || *host == u"127.0.0.1");
}

} // namespace

std::optional<QUrl> externalShareLink(const QString &viewerUrl, const QString &shareId, const SymmetricKey &grantSecret,
    const SymmetricKey &shareKey)
{
    if (!isAcceptedShareViewer(viewerUrl))
        return std::nullopt;
    // A share id is one fragment part: what a fragment cannot hold is encoded.
    const QString sharePart =
        QString::fromLatin1(QUrl::toPercentEncoding(shareId.toLower(), QByteArrayLiteral("!$&'()*+,;=:@/?")));
    const QUrl link(viewerUrl + u'#' + sharePart + u'.' + base64URLText(grantSecret) + u'.' + base64URLText(shareKey),
        QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

} // namespace quorell
