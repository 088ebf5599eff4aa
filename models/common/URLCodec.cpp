/*
 * Converts between a JSON string and a QUrl, and turns unusable input into a JSONError that names
 * its place.
 */
#include "models/common/URLCodec.h"

#include "base/json/JSONError.h"

namespace quorell::json {

QUrl Codec<QUrl>::read(const Value &value, const Location &where)
{
    if (!value.isString())
        throw JSONError::wrongType(where.toString(), QStringLiteral("a string"), value);
    const QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        throw JSONError::invalidValue(where.toString(), QStringLiteral("\"%1\" is not a URL.").arg(text));
    return url;
}

QJsonValue Codec<QUrl>::write(const QUrl &value)
{
    // A non-ASCII letter in the path goes out percent-encoded, é as %C3%A9, so the text may differ
    // from the one read.
    return value.toString(QUrl::FullyEncoded);
}

} // namespace quorell::json
