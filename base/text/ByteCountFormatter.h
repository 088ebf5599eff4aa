#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace quorell::text {

// Byte counts as the system shows file sizes: decimal units (1 KB is 1000
// bytes), whole kilobytes, one decimal for megabytes, two from gigabytes on,
// trailing zeros dropped, the number in the current locale ("1.2 MB",
// "999 bytes", "Zero KB"). A count past the largest allowed unit still reads
// in that unit ("5,000 GB" when gigabytes are the largest). The binary style
// counts in 1024s under the same names, as limits are written ("10 MB" for
// 10,485,760 bytes).
class ByteCountFormatter
{
public:
    enum class Unit { kilobytes, megabytes, gigabytes, terabytes, petabytes, exabytes };
    enum class CountStyle { file, binary };

    constexpr explicit ByteCountFormatter(Unit largest = Unit::exabytes, CountStyle style = CountStyle::file)
        : m_largest(largest)
        , m_style(style)
    {
    }

    QString text(qint64 bytes) const;

private:
    Unit m_largest;
    CountStyle m_style;
};

} // namespace quorell::text
