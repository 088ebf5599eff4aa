#include "base/time/Iso8601.h"

namespace quorell::iso8601 {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;

// The value of count ASCII digits from text[at], or -1 when any is not one.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date of a year from 1, as
// QDate counts them: making a QDate and a QTime cost as much as the rest of
// the read.
constexpr qint64 daysSinceEpoch(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146'097 + dayOfEra - 719'468;
}

// The instants whose UTC year is 0001-9999, the writable ones.
constexpr qint64 firstWritableMSecs = daysSinceEpoch(1, 1, 1) * msecsPerDay;
constexpr qint64 pastWritableMSecs = daysSinceEpoch(10000, 1, 1) * msecsPerDay;

std::optional<QDateTime> parseForm(QStringView text, bool withFraction)
{
    // YYYY-MM-DDTHH:MM:SS and the shortest zone, Z.
    constexpr qsizetype secondsEnd = 19;
    if (text.size() < secondsEnd + 1 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':') {
        return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // A failed digit reads as -1, which every range refuses. QDate has no
    // year 0, so 0000 is refused too.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }

    qsizetype at = secondsEnd;
    int msec = 0;
    if (withFraction) {
        if (text[at] != u'.')
            return std::nullopt;
        const qsizetype fractionStart = ++at;
        for (; at < text.size() && text[at].unicode() >= u'0' && text[at].unicode() <= u'9'; ++at) {
            if (at - fractionStart < 3)
                msec = msec * 10 + (text[at].unicode() - u'0');
        }
        if (at == fractionStart)
            return std::nullopt;
        for (qsizetype digits = at - fractionStart; digits < 3; ++digits)
            msec *= 10;
    }

    int offsetSeconds = 0;
    if (at < text.size() && text[at] == u'Z') {
        ++at;
    } else {
        // ±HH:MM
        if (text.size() - at < 6 || (text[at] != u'+' && text[at] != u'-') || text[at + 3] != u':')
            return std::nullopt;
        const int offsetHours = digitsAt(text, at + 1, 2);
        const int offsetMinutes = digitsAt(text, at + 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (text[at] == u'-' ? -1 : 1);
        at += 6;
    }
    if (at != text.size())
        return std::nullopt;

    const qint64 msecs = daysSinceEpoch(year, month, day) * msecsPerDay
        + ((hour * 60 + minute) * 60 + second - qint64(offsetSeconds)) * 1000 + msec;
    // Without an offset a four-digit year that passed is writable as it is.
    if (msecs < firstWritableMSecs || msecs >= pastWritableMSecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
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
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
        time.hour(), time.minute(), time.second());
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
