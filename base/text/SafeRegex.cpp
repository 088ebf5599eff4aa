/*
 * Matching runs on a repaired copy, and the engine's state is asked for afterwards, so an empty
 * result means no match while nullopt means no answer. replacedMatches builds on allMatches and
 * applies its offsets to the caller's text, which works because the repair keeps every offset.
 */
#include "base/text/SafeRegex.h"

#include "base/text/LoneSurrogates.h"

#include <QtCore/QRegularExpression>

namespace quorell::text {

std::optional<QList<QRegularExpressionMatch>> allMatches(const QRegularExpression &pattern, QStringView text)
{
    if (!pattern.isValid())
        return std::nullopt;
    QList<QRegularExpressionMatch> found;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(withLoneSurrogatesReplaced(text));
    while (matches.hasNext())
        found.append(matches.next());
    // The iterator stops at the first failed attempt; an engine error leaves it
    // invalid, where a plain end of matches does not.
    if (!matches.isValid())
        return std::nullopt;
    return found;
}

std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression &pattern, QStringView text)
{
    if (!pattern.isValid())
        return std::nullopt;
    QRegularExpressionMatch match = pattern.match(withLoneSurrogatesReplaced(text));
    if (!match.isValid())
        return std::nullopt;
    return match;
}

std::optional<QString> replacedMatches(const QRegularExpression &pattern, QStringView text,
    const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    const std::optional<QList<QRegularExpressionMatch>> matches = allMatches(pattern, text);
    if (!matches)
        return std::nullopt;
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : *matches) {
        // Adds the gap since the previous match, possibly empty. For "a1b" with "1" matched this
        // is "a", and the "b" follows after the loop.
        result += text.sliced(last, match.capturedStart() - last);
        result += replacement(match);
        last = match.capturedEnd();
    }
    result += text.sliced(last);
    return result;
}

QString expandedReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // With "x" in group 1, "a\1" gives "ax". A group that took no part adds nothing, and a
        // backslash with no digit behind it is kept.
        if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1].isDigit()) {
            result += match.captured(replacement[++i].digitValue());
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace quorell::text
