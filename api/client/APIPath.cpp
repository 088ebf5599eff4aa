#include "api/client/APIPath.h"

#include "api/client/APIError.h"
#include "platform/net/URLPath.h"

namespace quorell {

namespace {

bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..") || !isValidUtf16(text))
        throw APIError(apierror::InvalidPathSegment{text});
    return QString::fromLatin1(net::encodePathSegment(text));
}

} // namespace quorell
