/*
 * Builds request URLs from raw segments, encoding each so that its content can't split it or start
 * a query. Segments that would change the path's depth are rejected before the rest is joined to
 * the base's already encoded path.
 */
#include "platform/net/URLPath.h"

#include "base/text/Scalars.h"

#include <QtCore/QChar>
#include <QtCore/QUrl>

namespace quorell::net {

namespace {

bool keptInSegment(char32_t scalar)
{
    return text::isAlphanumeric(scalar) || scalar == U'-' || scalar == U'.' || scalar == U'_' || scalar == U'~';
}

} // namespace

QString encodePathSegment(QStringView segment)
{
    QString encoded;
    encoded.reserve(segment.size());
    qsizetype i = 0;
    while (i < segment.size()) {
        const QChar unit = segment[i];
        // The bounds check keeps a high surrogate at the very end from reading past the text; it
        // counts as lone.
        const bool pair = unit.isHighSurrogate() && i + 1 < segment.size() && segment[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t scalar = pair ? QChar::surrogateToUcs4(unit, segment[i + 1])
            : unit.isSurrogate()     ? char32_t(QChar::ReplacementCharacter)
                                     : char32_t(unit.unicode());
        if (keptInSegment(scalar)) {
            encoded.append(segment.mid(i, length));
        } else {
            const QByteArray bytes = QString::fromUcs4(&scalar, 1).toUtf8();
            // The cast keeps bytes above 0x7F from turning negative, and the padding makes a line
            // feed "%0A", not "%A".
            for (const char byte : bytes)
                encoded += QLatin1Char('%') + QString::number(quint8(byte), 16).rightJustified(2, u'0').toUpper();
        }
        i += length;
    }
    return encoded;
}

QUrl appendingPathSegments(const QUrl &base, const QStringList &segments)
{
    QString path = base.path(QUrl::FullyEncoded);
    // Otherwise "/v1/" plus "threads" would become "/v1//threads".
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return {};
        path += QLatin1Char('/') + encodePathSegment(segment);
    }
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // The path is already encoded; DecodedMode would encode its "%" signs again.
    url.setPath(path, QUrl::StrictMode);
    return url;
}

} // namespace quorell::net
