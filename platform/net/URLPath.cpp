#include "platform/net/URLPath.h"

#include <QtCore/QUrl>

namespace quorell::net {

QByteArray encodePathSegment(QStringView segment)
{
    return segment.toUtf8().toPercentEncoding();
}

QUrl appendingPathSegments(const QUrl &base, const QStringList &segments)
{
    QByteArray path = base.path(QUrl::FullyEncoded).toLatin1();
    if (path.endsWith('/'))
        path.chop(1);
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return {};
        path += '/' + encodePathSegment(segment);
    }
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    return url;
}

} // namespace quorell::net
