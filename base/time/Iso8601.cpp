#include "base/time/Iso8601.h"

#include "base/time/DateScanner.h"

namespace quorell::iso8601 {

namespace {

std::optional<QDateTime> parseForm(QStringView text, bool withFraction)
{
    DateScanner s(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!(s.number(4, year) && s.literal(u'-') && s.number(2, month) && s.literal(u'-')
          && s.number(2, day) && s.literal(u'T') && s.number(2, hour) && s.literal(u':')
          && s.number(2, minute) && s.literal(u':') && s.number(2, second))) {
        return std::nullopt;
    }

    int msec = 0;
    if (withFraction) {
        if (!s.literal(u'.'))
            return std::nullopt;
        int digits = 0;
        for (int digit = 0; s.digit(digit); ++digits) {
            if (digits < 3)
                msec = msec * 10 + digit;
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 3; ++digits)
            msec *= 10;
    }

    int offsetSeconds = 0;
    if (!s.literal(u'Z')) {
        const bool negative = s.literal(u'-');
        if (!negative && !s.literal(u'+'))
            return std::nullopt;
        int offsetHours = 0, offsetMinutes = 0;
        if (!(s.number(2, offsetHours) && s.literal(u':') && s.number(2, offsetMinutes))
            || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (negative ? -1 : 1);
    }
    if (!s.atEnd())
        return std::nullopt;

    const auto dateTime = utcDateTime(year, month, day, hour, minute, second, msec);
    if (!dateTime || offsetSeconds == 0)
        return dateTime; // a four-digit year that QDate takes is writable as it is
    const QDateTime instant = dateTime->addSecs(-offsetSeconds);
    if (!isWritable(instant))
        return std::nullopt;
    return instant;
}

} // namespace

std::optional<QDateTime> parseWithFractionalSeconds(QStringView text)
{
    return parseForm(text, true);
}

std::optional<QDateTime> parseWithoutFractionalSeconds(QStringView text)
{
    return parseForm(text, false);
}

std::optional<QDateTime> parse(QStringView text)
{
    // The forms differ only after the seconds, which always end at the same
    // place: one scan decides.
    constexpr qsizetype fractionAt = 19;
    const bool withFraction = text.size() > fractionAt && text[fractionAt] == u'.';
    return withFraction ? parseWithFractionalSeconds(text) : parseWithoutFractionalSeconds(text);
}

bool isWritable(const QDateTime &value)
{
    if (!value.isValid())
        return false;
    const int year = value.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

QString format(const QDateTime &value, Precision precision)
{
    if (!isWritable(value))
        return {};
    const QDateTime utc = value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
                                     date.day(), time.hour(), time.minute(), time.second());
    if (precision == Precision::milliseconds)
        text += QString::asprintf(".%03d", time.msec());
    return text + u'Z';
}

} // namespace quorell::iso8601

namespace quorell {

std::optional<QDateTime> parseISO8601Timestamp(const std::optional<QString> &text)
{
    return text ? iso8601::parse(*text) : std::nullopt;
}

} // namespace quorell
