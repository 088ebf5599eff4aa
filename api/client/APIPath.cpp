/*
 * Builds request paths and query strings from caller text, encoding each segment, key and value
 * separately so that its separators stay data. Prefixes and suffixes are joined on unencoded, so
 * they must already be fit for a path.
 */
#include "api/client/APIPath.h"

#include "api/client/APIError.h"
#include "api/client/APIQueryValue.h"
#include "platform/net/URLPath.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper pair is stepped over as one character; a surrogate that reaches the next branch
        // stands alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString apiPathSegment(const QString &text)
{
    // The dot segments must be refused here, since encoding leaves "." unchanged.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..") || !isValidUtf16(text))
        throw APIError(apierror::InvalidPathSegment{text});
    return net::encodePathSegment(text);
}

QString appendingEncodedPathSegment(const QString &prefix, const QString &segment)
{
    return prefix + apiPathSegment(segment);
}

QString percentEncodedQuery(const QList<QPair<QString, QString>> &pairs)
{
    if (pairs.isEmpty())
        return {};
    QStringList components;
    components.reserve(pairs.size());
    // Repeated keys are all kept: a=1 and a=2 give "?a=1&a=2".
    for (const auto &[key, value] : pairs)
        components.append(apiQueryValue(key) + QLatin1Char('=') + apiQueryValue(value));
    return QLatin1Char('?') + components.join(QLatin1Char('&'));
}

APIRequestSpec encodedSegmentPostSpec(const QString &prefix, const QString &segment, const QString &suffix)
{
    return {.path = appendingEncodedPathSegment(prefix, segment) + suffix,
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

} // namespace quorell
