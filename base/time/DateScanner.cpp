/*
 * Steps a cursor through the text: a step that matches moves it past what it took and answers
 * true, so callers chain steps with && and stop at the first mismatch. utcDateTime then turns the
 * collected numbers into a date.
 */
#include "base/time/DateScanner.h"

namespace quorell {

bool DateScanner::literal(char16_t c)
{
    if (atEnd() || m_text[m_pos] != QChar(c))
        return false;
    ++m_pos;
    return true;
}

bool DateScanner::digit(int &value)
{
    if (atEnd())
        return false;
    const char16_t c = m_text[m_pos].unicode();
    if (c < u'0' || c > u'9')
        return false;
    value = c - u'0';
    ++m_pos;
    return true;
}

bool DateScanner::number(int count, int &value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        int d = 0;
        // Digits read before the failure stay consumed and value stays partly built: "1x" with
        // count 2 stops after the 1.
        if (!digit(d))
            return false;
        value = value * 10 + d;
    }
    return true;
}

bool DateScanner::word(QLatin1String text)
{
    if (!m_text.sliced(m_pos).startsWith(text))
        return false;
    m_pos += text.size();
    return true;
}

std::optional<QDateTime> utcDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    // QDate has no year 0, so 0000 is refused too.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
        return std::nullopt;
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

} // namespace quorell
