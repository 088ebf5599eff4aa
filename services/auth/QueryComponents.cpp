#include "services/auth/QueryComponents.h"

#include "base/text/LoneSurrogates.h"

namespace quorell {

namespace {

// Besides the unreserved characters, which are never encoded.
constexpr char kQueryAllowedPunctuation[] = "!$&'()*+,;=:@/?";

QString queryEncoded(const QString &value)
{
    if (text::withLoneSurrogatesReplaced(value) != value)
        return value;
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(kQueryAllowedPunctuation));
}

} // namespace

QStringList authQueryComponents(const QMap<QString, QString> &items)
{
    QStringList components;
    components.reserve(items.size());
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        components.append(it.key() + u'=' + queryEncoded(it.value()));
    return components;
}

} // namespace quorell
