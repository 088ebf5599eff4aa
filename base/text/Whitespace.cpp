#include "base/text/Whitespace.h"

#include <QtCore/QChar>

namespace quorell::text {

bool isWhitespaceOrNewline(char32_t c)
{
    return QChar::isSpace(c);
}

bool isSpaceOrTab(char32_t c)
{
    return c == 0x09 || QChar::category(c) == QChar::Separator_Space;
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString trimWhitespaceAndNewlines(QStringView text)
{
    return text.trimmed().toString();
}

QString trimSpacesAndTabs(QStringView text)
{
    // Every space is in the BMP, so checking UTF-16 units one by one is exact:
    // a surrogate is never a space.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin].unicode()))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i].unicode()))
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start).toString());
    return lines;
}

QString collapsedWhitespace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool blankPending = false;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (isWhitespaceOrNewline(c)) {
            blankPending = !result.isEmpty();
        } else {
            if (blankPending)
                result.append(QLatin1Char(' '));
            blankPending = false;
            result.append(text.mid(i, width));
        }
        i += width;
    }
    return result;
}

namespace {

std::optional<QString> unlessEmpty(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> trimmedNonEmpty(QStringView text)
{
    return unlessEmpty(trimWhitespaceAndNewlines(text));
}

std::optional<QString> trimmedNonEmpty(const QString &text)
{
    // The same set as the view's trim, which gives the text itself when
    // nothing is trimmed.
    return unlessEmpty(text.trimmed());
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    return text ? trimmedNonEmpty(*text) : std::nullopt;
}

} // namespace quorell::text
