#include "services/drafts/DraftNote.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <vector>

namespace quorell {

namespace {

QString draftDeviceWords(DevicePlatform kind)
{
    switch (kind) {
    case DevicePlatform::iphone:
        return QStringLiteral("your iPhone");
    case DevicePlatform::ipad:
        return QStringLiteral("your iPad");
    case DevicePlatform::mac:
        break;
    }
    return QStringLiteral("your Mac");
}

// One piece of a QLocale date format: a run of one field letter, or the
// literal text (quotes included) between two such runs.
struct DraftFormatPiece
{
    QChar field;
    QString text;
};

std::vector<DraftFormatPiece> draftFormatPieces(const QString &format)
{
    std::vector<DraftFormatPiece> pieces;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        const QChar field = !quoted && (c == u'd' || c == u'M' || c == u'y') ? c : QChar();
        if (pieces.empty() || pieces.back().field != field)
            pieces.push_back({field, QString()});
        pieces.back().text.append(c);
    }
    return pieces;
}

bool isDroppableSeparator(const DraftFormatPiece &piece)
{
    return piece.field.isNull() && std::none_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) {
        return c.isLetter();
    });
}

// Removes the field at index with one separator beside it that holds no
// words: the following one, else the preceding one. Gives the index of the
// first piece removed.
size_t dropDraftFormatField(std::vector<DraftFormatPiece> &pieces, size_t index)
{
    const auto at = [&pieces](size_t i) { return pieces.begin() + static_cast<ptrdiff_t>(i); };
    const size_t next = index + 1;
    if (next < pieces.size() && isDroppableSeparator(pieces[next]) && (index == 0 || next + 1 < pieces.size())) {
        pieces.erase(at(index), at(next + 1));
        return index;
    }
    if (index > 0 && isDroppableSeparator(pieces[index - 1])) {
        pieces.erase(at(index - 1), at(index + 1));
        return index - 1;
    }
    pieces.erase(at(index));
    return index;
}

// The locale's long date without the weekday: the day in default digits,
// the abbreviated month and, when asked, the year.
QString draftDayMonthFormat(const QLocale &locale, bool withYear)
{
    std::vector<DraftFormatPiece> pieces = draftFormatPieces(locale.dateFormat(QLocale::LongFormat));
    for (size_t i = pieces.size(); i-- > 0;) {
        DraftFormatPiece &piece = pieces[i];
        const bool weekday = piece.field == u'd' && piece.text.size() >= 3;
        if (weekday || (piece.field == u'y' && !withYear))
            i = dropDraftFormatField(pieces, i);
        else if (piece.field == u'd')
            piece.text = QStringLiteral("d");
        else if (piece.field == u'M')
            piece.text = QStringLiteral("MMM");
        else if (piece.field == u'y')
            piece.text = QStringLiteral("yyyy");
    }
    QString format;
    for (const DraftFormatPiece &piece : pieces)
        format += piece.text;
    return format.trimmed();
}

} // namespace

QString DraftNote::text(const QDateTime &now, const QLocale &locale, const QTimeZone &zone, QCalendar calendar) const
{
    return QStringLiteral("A different draft from ") + draftDeviceWords(deviceKind) + QStringLiteral(", ")
        + age(typedAt, now, locale, zone, calendar) + QStringLiteral(".");
}

QString DraftNote::age(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    const qint64 elapsedMs = typedAt.msecsTo(now);
    if (elapsedMs < 3600 * 1000) {
        const qint64 minutes = std::max<qint64>(elapsedMs / 60'000, 1);
        return QString::number(minutes) + QStringLiteral(" min ago");
    }
    const QDateTime typedLocal = typedAt.toTimeZone(zone);
    const QDate typedDay = typedLocal.date();
    const QDate today = now.toTimeZone(zone).date();
    if (typedDay == today)
        return QStringLiteral("at ") + locale.toString(typedLocal.time(), QLocale::ShortFormat);
    const qint64 days = typedDay.daysTo(today);
    if (days < 7)
        return QStringLiteral("on ") + locale.dayName(typedDay.dayOfWeek(calendar), QLocale::LongFormat);
    const bool sameYear = typedDay.year(calendar) == today.year(calendar);
    return QStringLiteral("on ") + locale.toString(typedDay, draftDayMonthFormat(locale, !sameYear), calendar);
}

} // namespace quorell
