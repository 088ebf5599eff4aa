/*
 * Turns key and value pairs into query components, left unjoined for the caller.
 */
#include "services/auth/QueryComponents.h"

#include "base/text/LoneSurrogates.h"

namespace quorell {

namespace {

// Besides the unreserved characters, which are never encoded.
constexpr char kQueryAllowedPunctuation[] = "!$&'()*+,;=:@/?";

QString queryEncoded(const QString &value)
{
    // UTF-8 has no form for a lone surrogate, so a value that the replacement would change is
    // returned untouched.
    if (text::withLoneSurrogatesReplaced(value) != value)
        return value;
    // "a b&c" becomes "a%20b&c".
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(kQueryAllowedPunctuation));
}

} // namespace

QStringList authQueryComponents(const QList<QPair<QString, QString>> &pairs)
{
    QStringList components;
    components.reserve(pairs.size());
    for (const auto &[key, value] : pairs)
        components.append(key + u'=' + queryEncoded(value));
    return components;
}

} // namespace quorell
