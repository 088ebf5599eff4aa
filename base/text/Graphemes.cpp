#include "base/text/Graphemes.h"

#include <QtCore/QTextBoundaryFinder>

namespace quorell::text {

namespace {

QTextBoundaryFinder graphemeFinder(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

// Qt 6.4 also finds a boundary between the halves of a surrogate pair once
// the text holds a complex script (Devanagari, Tamil, Thai, ...): skip it.
qsizetype nextGraphemeBoundary(QTextBoundaryFinder &finder, QStringView text)
{
    qsizetype next = finder.toNextBoundary();
    while (next > 0 && next < text.size() && text[next - 1].isHighSurrogate() && text[next].isLowSurrogate())
        next = finder.toNextBoundary();
    return next;
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    QTextBoundaryFinder finder = graphemeFinder(text);
    qsizetype count = 0;
    while (nextGraphemeBoundary(finder, text) != -1)
        ++count;
    return count;
}

QString truncatedToGraphemes(QStringView text, qsizetype maximum)
{
    QTextBoundaryFinder finder = graphemeFinder(text);
    qsizetype end = 0;
    for (qsizetype count = 0; count < maximum; ++count) {
        const qsizetype next = nextGraphemeBoundary(finder, text);
        if (next == -1)
            break;
        end = next;
    }
    return text.first(end).toString();
}

bool standsAlone(QChar unit)
{
    const char16_t u = unit.unicode();
    if (u < 0x80)
        return u != u'\r';
    if (unit.isSurrogate())
        return false;
    switch (unit.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return false;
    default:
        break;
    }
    const bool hangul = (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xAC00 && u <= 0xD7FF);
    // Spacing or extending although not marks, and a prepended letter.
    const bool joining = u == 0x0E33 || u == 0x0EB3 || u == 0xFF9E || u == 0xFF9F || u == 0x0D4E;
    return !hangul && !joining;
}

} // namespace quorell::text
