#include "localagent/discovery/DecimalInteger.h"

#include <QtCore/QString>

#include <algorithm>

namespace quorell::LocalProviderDiscovery {

std::optional<qint64> decimalInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace quorell::LocalProviderDiscovery
