#include "models/turn/DisplayRedaction.h"

#include "base/text/Graphemes.h"
#include "base/text/SafeRegex.h"
#include "base/text/Secrets.h"
#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <optional>

#include <utility>

namespace quorell {

namespace {

const QString redactedMark = QStringLiteral("[redacted]");

QRegularExpression displayPattern(const QString &pattern)
{
    // \s, \b and \w as Unicode defines them, and (?i) inside the patterns.
    QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT_X(expression.isValid(), "redactedForDisplay", qPrintable(pattern));
    expression.optimize();
    return expression;
}

// A pattern and its replacement, where \1 and \2 stand for capture groups.
struct Replacement
{
    QRegularExpression pattern;
    QString replacement;
};

Replacement rule(const QString &pattern, const char *replacement)
{
    return {displayPattern(pattern), QString::fromUtf8(replacement)};
}

// The secret words as an alternation for a pattern.
QString secretWordAlternation()
{
    QStringList words;
    for (const QLatin1StringView word : text::secretNameWords())
        words.append(QRegularExpression::escape(word));
    return QStringLiteral("(?:") + words.join(u'|') + u')';
}

// An Authorization header, its scheme word included; before the assignments,
// which would take the scheme word for the value.
const QList<Replacement> &headerRules()
{
    static const QList<Replacement> rules = {
        rule(QStringLiteral(R"((?i)\bauthorization\b\s*:\s*(?:[A-Za-z][A-Za-z0-9+.-]*\s+)?["']?[^\s'"]+["']?)"),
            "Authorization=[redacted]"),
    };
    return rules;
}

const QList<Replacement> &optionAndPathRules()
{
    static const QList<Replacement> rules = {
        // The same words as command-line options.
        rule(QStringLiteral(R"((?i)(--?)") + secretWordAlternation()
                + QStringLiteral(R"((?:=|\s+))["']?[^\s'"]+["']?)"),
            R"(\1[redacted])"),
        // A short password option.
        rule(QStringLiteral(R"((?i)(^|\s)(-[pP](?:=|\s*)?)["']?[^\s'"]+["']?)"), R"(\1\2[redacted])"),
        // Paths in a home folder, then temporary paths.
        rule(QStringLiteral(R"((?:/Users/|/home/|/root/|~/)[^\s'"]+)"), "~/…"),
        rule(QStringLiteral(R"((?:/private)?/tmp/[^\s'"]+|/var/folders/[^\s'"]+)"), "/tmp/…"),
    };
    return rules;
}

// Each rule applied in turn, matched where the rules read the text and
// replacing what the match came from; absent when one could not complete.
std::optional<QString> applyingRules(const QList<Replacement> &rules, QString text)
{
    for (const Replacement &r : rules) {
        const text::MatchingText matching(text);
        const std::optional<QList<QRegularExpressionMatch>> matches = text::allMatches(r.pattern, matching.text());
        if (!matches)
            return std::nullopt;
        QList<text::TextEdit> edits;
        for (const QRegularExpressionMatch &match : *matches) {
            const text::TextSpan span{match.capturedStart(), match.capturedEnd()};
            edits.append(text::TextEdit{matching.original(span), text::expandedReplacement(r.replacement, match)});
        }
        text = text::applyingEdits(text, std::move(edits));
    }
    return text;
}

bool isAssignedNameChar(QChar c)
{
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'_' || c == u'-';
}

// The character ending just before `at` is a letter, digit or underscore.
bool followsWordChar(QStringView text, qsizetype at)
{
    if (at == 0)
        return false;
    const QChar c = text[at - 1];
    if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[at - 2], c));
    return c.isLetterOrNumber() || c == u'_';
}

bool isAssignmentQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The end of a value at `at`: an optional quote, a run without blanks or
// quotes, an optional quote; -1 when there is none.
qsizetype assignedValueEnd(QStringView text, qsizetype at)
{
    const qsizetype start = at < text.size() && isAssignmentQuote(text[at]) ? at + 1 : at;
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace() && !isAssignmentQuote(text[end]))
        ++end;
    if (end == start)
        return -1;
    return end < text.size() && isAssignmentQuote(text[end]) ? end + 1 : end;
}

qsizetype skippingAssignmentSpace(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// The start of the name an assignment may use inside the name-character run
// [start, end): the first letter or underscore that begins a word there.
qsizetype assignedNameStart(QStringView text, qsizetype start, qsizetype end)
{
    for (qsizetype at = start; at < end; ++at) {
        const QChar c = text[at];
        const bool beginsWord = at == start ? !followsWordChar(text, at) : text[at - 1] == u'-';
        if (beginsWord && (c == u'_' || (c.unicode() < 0x80 && c.isLetter())))
            return at;
    }
    return -1;
}

// Key, token, password and secret assignments (NAME=value, NAME: "value",
// token: bearer x): the name stays, "=[redacted]" replaces the rest. A linear
// scan, where a pattern would backtrack over long names.
QString maskedAssignments(QStringView original)
{
    const text::MatchingText matching(original);
    const QStringView text = matching.text();
    QList<text::TextEdit> edits;
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isAssignedNameChar(text[at])) {
            ++at;
            continue;
        }
        const qsizetype runStart = at;
        while (at < text.size() && isAssignedNameChar(text[at]))
            ++at;
        const qsizetype nameEnd = at;
        const qsizetype nameStart = assignedNameStart(text, runStart, nameEnd);
        if (nameStart == -1 || text[nameEnd - 1] == u'-'
            || !text::containsSecretWord(text.sliced(nameStart, nameEnd - nameStart)))
            continue;
        const qsizetype separator = skippingAssignmentSpace(text, nameEnd);
        if (separator == text.size() || (text[separator] != u':' && text[separator] != u'='))
            continue;
        const qsizetype value = skippingAssignmentSpace(text, separator + 1);
        qsizetype end = -1;
        if (text.sliced(value).startsWith(QLatin1StringView("bearer"), Qt::CaseInsensitive) && value + 6 < text.size()
            && text[value + 6].isSpace())
            end = assignedValueEnd(text, skippingAssignmentSpace(text, value + 6));
        if (end == -1)
            end = assignedValueEnd(text, value);
        if (end == -1)
            continue;
        edits.append(text::TextEdit{matching.original({nameEnd, end}), QStringLiteral("=") + redactedMark});
        at = end;
    }
    return text::applyingEdits(original, std::move(edits));
}

// The rules the log redactor follows, each masking what it finds: URL user
// information, tokens of well-known services, scheme credentials, the values
// of secret fields (JSON, escaped JSON, assignments, options, query strings)
// and private key bodies. A name glued to a letter before it names nothing
// here, as for the patterns after. A key block's body becomes keyBodyMark.
QString maskedCredentials(QStringView original, const QString &keyBodyMark)
{
    const text::MatchingText matching(original);
    const QStringView text = matching.text();
    QList<text::TextEdit> edits;
    const auto mask = [&](text::TextSpan span) { edits.append(text::TextEdit{matching.original(span), redactedMark}); };
    for (const text::TextSpan span : text::urlCredentials(text))
        mask(span);
    for (const text::KnownToken &token : text::knownTokens(text))
        mask(token.span);
    for (const text::TextSpan span : text::schemeCredentials(text))
        mask(span);
    for (const text::SecretField &field : text::quotedSecretFields(text))
        mask(field.value);
    for (const text::SecretField &field : text::secretAssignments(text)) {
        if (!followsWordChar(text, field.name.start))
            mask(field.value);
    }
    for (const text::TextSpan span : text::privateKeyBodies(text)) {
        if (span.end > span.start)
            edits.append(text::TextEdit{matching.original(span), keyBodyMark});
    }
    return text::applyingEdits(original, std::move(edits));
}

// All masks in order; absent when a pass could not complete.
std::optional<QString> maskedForDisplay(QStringView text)
{
    const std::optional<QString> headersMasked =
        applyingRules(headerRules(), maskedCredentials(text, u' ' + redactedMark + u' '));
    if (!headersMasked)
        return std::nullopt;
    return applyingRules(optionAndPathRules(), maskedAssignments(*headersMasked));
}

bool isTrailingPunctuation(QChar c)
{
    return QStringView(u",.;:)]}").contains(c);
}

} // namespace

QString shortenedPathToken(QStringView token)
{
    if (!token.contains(QLatin1Char('/')) || token.contains(QLatin1String("://")) || token == QStringView(u"~/…")
        || token == QStringView(u"/tmp/…"))
        return token.toString();
    qsizetype end = token.size();
    while (end > 0 && isTrailingPunctuation(token[end - 1]))
        --end;
    const QStringView trailing = token.mid(end);
    const QList<QStringView> pieces = token.first(end).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result = QStringLiteral("…");
    if (!pieces.isEmpty())
        result.append(QLatin1Char('/')).append(pieces.last());
    return result.append(trailing);
}

QString redactedForDisplay(QStringView text, qsizetype limit)
{
    // What cannot be checked is not shown.
    QString result = maskedForDisplay(text::collapsedWhitespace(text)).value_or(redactedMark);

    QStringList tokens;
    for (const QStringView token : QStringView(result).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens.append(shortenedPathToken(token));
    result = tokens.join(QLatin1Char(' '));

    if (text::graphemeCount(result) <= limit)
        return result;
    const QString head = limit > 1 ? text::truncatedToGraphemes(result, limit - 1) : QString();
    return text::trimWhitespaceAndNewlines(head) + QStringLiteral("…");
}

QStringList redactedLines(QStringView text, qsizetype lineLimit, qsizetype maximumLines)
{
    QStringList lines;
    // Key blocks and values on the line after their names span lines: they
    // go before the text is cut into lines.
    for (const QString &line : text::splitLines(maskedCredentials(text, u'\n' + redactedMark + u'\n'))) {
        if (line.isEmpty())
            continue;
        QString redacted = redactedForDisplay(line, lineLimit);
        if (!redacted.isEmpty())
            lines.append(std::move(redacted));
    }
    const qsizetype keep = std::max<qsizetype>(0, maximumLines);
    if (lines.size() > keep)
        lines.remove(0, lines.size() - keep);
    return lines;
}

} // namespace quorell
