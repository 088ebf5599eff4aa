#include "base/time/LocaleDateFormat.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <vector>

namespace quorell {

namespace {

// One piece of a QLocale date format: a run of one field letter, or the
// literal text (quotes included) between two such runs.
struct LocaleFormatPiece
{
    QChar field;
    QString text;
};

std::vector<LocaleFormatPiece> localeFormatPieces(const QString &format)
{
    std::vector<LocaleFormatPiece> pieces;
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

bool isLocaleFormatField(const LocaleFormatPiece &piece)
{
    return !piece.field.isNull();
}

bool isDroppableFormatSeparator(const LocaleFormatPiece &piece)
{
    return !isLocaleFormatField(piece)
        && std::none_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) { return c.isLetter(); });
}

using LocaleFormatPieces = std::vector<LocaleFormatPiece>;

LocaleFormatPieces::iterator localeFormatPieceAt(LocaleFormatPieces &pieces, size_t index)
{
    return pieces.begin() + static_cast<ptrdiff_t>(index);
}

// Removes the weekday with one separator beside it that holds no words (the
// following one, else the preceding one): words there belong to the day
// ("d日dddd"). Gives the index of the first piece removed.
size_t dropLocaleFormatWeekday(LocaleFormatPieces &pieces, size_t index)
{
    const size_t next = index + 1;
    if (next < pieces.size() && isDroppableFormatSeparator(pieces[next]) && (index == 0 || next + 1 < pieces.size())) {
        pieces.erase(localeFormatPieceAt(pieces, index), localeFormatPieceAt(pieces, next + 1));
        return index;
    }
    if (index > 0 && isDroppableFormatSeparator(pieces[index - 1])) {
        pieces.erase(localeFormatPieceAt(pieces, index - 1), localeFormatPieceAt(pieces, index + 1));
        return index - 1;
    }
    pieces.erase(localeFormatPieceAt(pieces, index));
    return index;
}

// Removes the year with the text that belongs to it, words included
// ("d 'de' MMMM 'de' yyyy", "yyyy年M月", "yyyy 'г'."): the text joining it to
// the field before it, else to the field after it, and any text between it
// and an end of the format. Gives the index of the first piece removed.
size_t dropLocaleFormatYear(LocaleFormatPieces &pieces, size_t index)
{
    const auto begin = localeFormatPieceAt(pieces, index);
    const bool fieldBefore = std::any_of(pieces.begin(), begin, isLocaleFormatField);
    const bool fieldAfter = std::any_of(begin + 1, pieces.end(), isLocaleFormatField);
    size_t first = index;
    size_t last = index + 1;
    if (!fieldBefore)
        first = 0;
    else if (!isLocaleFormatField(pieces[index - 1]))
        --first;
    if (!fieldAfter)
        last = pieces.size();
    else if (!fieldBefore && !isLocaleFormatField(pieces[last]))
        ++last;
    pieces.erase(localeFormatPieceAt(pieces, first), localeFormatPieceAt(pieces, last));
    return first;
}

} // namespace

QString dayMonthFormat(const QLocale &locale, QStringView monthForm, bool withYear)
{
    LocaleFormatPieces pieces = localeFormatPieces(locale.dateFormat(QLocale::LongFormat));
    for (size_t i = pieces.size(); i-- > 0;) {
        LocaleFormatPiece &piece = pieces[i];
        const bool weekday = piece.field == u'd' && piece.text.size() >= 3;
        if (weekday)
            i = dropLocaleFormatWeekday(pieces, i);
        else if (piece.field == u'y' && !withYear)
            i = dropLocaleFormatYear(pieces, i);
        else if (piece.field == u'd')
            piece.text = QStringLiteral("d");
        else if (piece.field == u'M')
            // A month the locale writes as a number carries its word in the
            // text beside it ("M月"), so it stays a number.
            piece.text = piece.text.size() <= 2 ? QStringLiteral("M") : monthForm.toString();
        else if (piece.field == u'y')
            piece.text = QStringLiteral("yyyy");
    }
    QString format;
    for (const LocaleFormatPiece &piece : pieces)
        format += piece.text;
    return format.trimmed();
}

QString shortTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u's') {
            kept.append(c);
            continue;
        }
        // The seconds go with the separator that leads them in.
        if (kept.endsWith(u':') || kept.endsWith(u'.'))
            kept.chop(1);
        while (i + 1 < format.size() && format.at(i + 1) == u's')
            ++i;
    }
    return kept.trimmed();
}

} // namespace quorell
