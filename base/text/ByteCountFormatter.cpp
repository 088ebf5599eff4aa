/*
 * Formats a byte count as whole bytes below one base step, otherwise in the first unit whose
 * rounded value stays under the base, up to the largest unit set. The number follows the default
 * locale; the unit names and the zero text are fixed.
 */
#include "base/text/ByteCountFormatter.h"

#include <QtCore/QLocale>

#include <array>
#include <cmath>

namespace quorell::text {

QString ByteCountFormatter::text(qint64 bytes) const
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    // A double holds the magnitude of every count, the most negative included.
    const double magnitude = std::abs(static_cast<double>(bytes));
    const double base = m_style == CountStyle::binary ? 1024.0 : 1000.0;
    if (magnitude < base)
        return magnitude == 1.0 ? QStringLiteral("%1 byte").arg(bytes) : QStringLiteral("%1 bytes").arg(bytes);
    struct ByteCountUnit
    {
        const char *name;
        int decimals;
    };
    static constexpr std::array<ByteCountUnit, 6> units{ByteCountUnit{"KB", 0}, ByteCountUnit{"MB", 1},
        ByteCountUnit{"GB", 2}, ByteCountUnit{"TB", 2}, ByteCountUnit{"PB", 2}, ByteCountUnit{"EB", 2}};
    // Used as an index into units, so the enum's values must follow the table's order.
    const std::size_t last = static_cast<std::size_t>(m_largest);
    double value = static_cast<double>(bytes) / base;
    std::size_t unit = 0;
    for (;;) {
        const double scale = std::pow(10.0, units[unit].decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round to 1000 KB: the next unit reads better, when there is one.
        if (std::abs(rounded) < base || unit == last) {
            const QLocale locale;
            QString number = locale.toString(rounded, 'f', units[unit].decimals);
            // Whole numbers skip the trimming, or 100 KB would become 1 KB; with decimals, 1.50
            // becomes 1.5 and 2.00 becomes 2.
            if (units[unit].decimals > 0) {
                const QString point = locale.decimalPoint();
                while (number.endsWith(u'0'))
                    number.chop(1);
                if (number.endsWith(point))
                    number.chop(point.size());
            }
            return number + u' ' + QLatin1StringView(units[unit].name);
        }
        // Divides the unrounded value, so rounding for one unit does not carry into the next.
        value /= base;
        ++unit;
    }
}

} // namespace quorell::text
