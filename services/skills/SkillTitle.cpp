#include "services/skills/SkillTitle.h"

#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace quorell {

namespace {

const QString skillFileName = QStringLiteral("SKILL.md");
const QString frontMatterFence = QStringLiteral("---");
const QString skillNameKey = QStringLiteral("name:");

bool isSkillWhitespace(QChar c)
{
    return text::isWhitespaceOrNewline(c.unicode());
}

// Split at every line-break character on its own, so "\r\n" leaves an empty
// line between its two halves (which the front-matter walk skips).
QList<QStringView> linesAtEveryBreak(QStringView content)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (text::isLineBreak(content[i].unicode())) {
            lines.append(content.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(content.sliced(start));
    return lines;
}

// Whether YAML would read the plain value as a null, a Boolean or a special
// float rather than as text.
bool isYamlKeyword(const QString &value)
{
    static const std::array<QString, 12> keywords{QStringLiteral("~"), QStringLiteral("null"), QStringLiteral("true"),
        QStringLiteral("false"), QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("on"),
        QStringLiteral("off"), QStringLiteral(".nan"), QStringLiteral(".inf"), QStringLiteral("+.inf"),
        QStringLiteral("-.inf")};
    const QString lower = value.toLower();
    return std::find(keywords.cbegin(), keywords.cend(), lower) != keywords.cend();
}

// The whole text reads as a double in the C locale's conversion, whatever
// locale the process runs in: decimals, exponents, hexadecimal, infinity and
// not-a-number alike.
bool readsAsNumber(const QString &value)
{
    if (value.isEmpty() || isSkillWhitespace(value.front()))
        return false;
    const QByteArray bytes = value.toUtf8();
    if (bytes.contains('\0'))
        return false;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    strtod_l(bytes.constData(), &end, cLocale);
    return end == bytes.constData() + bytes.size();
}

// The UTF-16 unit that four ASCII hexadecimal digits at the position spell.
std::optional<char16_t> hexUnitAt(QStringView text, qsizetype at)
{
    if (at + 4 > text.size())
        return std::nullopt;
    char16_t unit = 0;
    for (const QChar c : text.sliced(at, 4)) {
        const char16_t folded = c.unicode() | 0x20;
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (folded >= u'a' && folded <= u'f')
            digit = folded - u'a' + 10;
        if (digit < 0)
            return std::nullopt;
        unit = char16_t(unit * 16 + digit);
    }
    return unit;
}

// The body of a JSON string (between its quotes) decoded by the standard's
// rules alone: only its eight escapes and \u with whole surrogate pairs, no
// raw control character.
std::optional<QString> decodedJSONString(QStringView body)
{
    QString decoded;
    decoded.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c.unicode() < 0x20)
            return std::nullopt;
        if (c != u'\\') {
            decoded += c;
            continue;
        }
        if (++i == body.size())
            return std::nullopt;
        switch (body[i].unicode()) {
        case u'"':
            decoded += u'"';
            break;
        case u'\\':
            decoded += u'\\';
            break;
        case u'/':
            decoded += u'/';
            break;
        case u'b':
            decoded += u'\b';
            break;
        case u'f':
            decoded += u'\f';
            break;
        case u'n':
            decoded += u'\n';
            break;
        case u'r':
            decoded += u'\r';
            break;
        case u't':
            decoded += u'\t';
            break;
        case u'u': {
            const std::optional<char16_t> unit = hexUnitAt(body, i + 1);
            if (!unit || QChar::isLowSurrogate(*unit))
                return std::nullopt;
            i += 4;
            decoded += QChar(*unit);
            if (!QChar::isHighSurrogate(*unit))
                break;
            const bool escapedPair = i + 2 < body.size() && body[i + 1] == u'\\' && body[i + 2] == u'u';
            const std::optional<char16_t> low = escapedPair ? hexUnitAt(body, i + 3) : std::nullopt;
            if (!low || !QChar::isLowSurrogate(*low))
                return std::nullopt;
            i += 6;
            decoded += QChar(*low);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return decoded;
}

// A value in double or single quotes, or nothing when it is not one whole
// quoted string (an inline comment may follow it).
std::optional<QString> quotedSkillName(QStringView raw)
{
    const QChar quote = raw.front();
    qsizetype closing = -1;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if (quote == u'"' && raw[i] == u'\\') {
            ++i;
        } else if (raw[i] == quote) {
            if (quote == u'\'' && i + 1 < raw.size() && raw[i + 1] == u'\'') {
                ++i;
                continue;
            }
            closing = i;
            break;
        }
    }
    if (closing < 0)
        return std::nullopt;
    const QString rest = text::trimSpacesAndTabs(raw.sliced(closing + 1));
    if (!rest.isEmpty() && !rest.startsWith(u'#'))
        return std::nullopt;
    if (quote == u'\'')
        return raw.sliced(1, closing - 1).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
    return decodedJSONString(raw.sliced(1, closing - 1));
}

// A value without quotes, or nothing when YAML would read it as something
// other than one line of text.
std::optional<QString> plainSkillName(QStringView raw)
{
    const qsizetype comment = raw.indexOf(QStringLiteral(" #"));
    const QString value = text::trimSpacesAndTabs(comment < 0 ? raw : raw.first(comment));
    if (isYamlKeyword(value) || readsAsNumber(value))
        return std::nullopt;
    if (value.startsWith(QStringLiteral("- ")) || value.contains(QStringLiteral(": ")))
        return std::nullopt;
    if (value.isEmpty() || QStringView(u"#[{|>&*!%@`").contains(value.front()))
        return std::nullopt;
    return value;
}

// The name the front matter gives, or nothing to fall back on.
std::optional<QString> frontMatterName(const QString &content)
{
    const QList<QStringView> lines = linesAtEveryBreak(content);
    if (lines.front() != frontMatterFence)
        return std::nullopt;
    qsizetype closing = -1;
    for (qsizetype i = 1; i < lines.size() && closing < 0; ++i) {
        if (lines[i] == frontMatterFence)
            closing = i;
    }
    if (closing <= 1)
        return std::nullopt;

    std::optional<QStringView> nameLine;
    for (qsizetype i = 1; i < closing && !nameLine; ++i) {
        const QStringView line = lines[i];
        if (line.startsWith(skillNameKey)) {
            nameLine = line;
        } else if (line.isEmpty() || isSkillWhitespace(line.front()) || line.startsWith(u'#')) {
            continue;
        } else if (const qsizetype colon = line.indexOf(u':'); colon >= 0) {
            // A flow collection left open swallows the lines after it, a
            // name line among them.
            const QString value = text::trimSpacesAndTabs(line.sliced(colon + 1));
            if ((value.startsWith(u'{') || value.startsWith(u'[')) && flowCollectionDepth(value) >= 1)
                return std::nullopt;
        }
    }
    if (!nameLine)
        return std::nullopt;

    const QStringView rest = nameLine->sliced(skillNameKey.size());
    if (!rest.isEmpty() && !isSkillWhitespace(rest.front()))
        return std::nullopt;
    const QString raw = text::trimSpacesAndTabs(rest);
    const bool quoted = raw.startsWith(u'\'') || raw.startsWith(u'"');
    const std::optional<QString> value = quoted ? quotedSkillName(raw) : plainSkillName(raw);
    if (!value)
        return std::nullopt;
    return text::trimmedNonEmpty(*value);
}

} // namespace

QString skillTitle(const QString &content, const QString &sourceURI, const QString &folderName,
    const QString &fileBaseName)
{
    const QUrl url(sourceURI, QUrl::StrictMode);
    if (!url.isValid() || url.fileName() != skillFileName)
        return fileBaseName;
    const QString fallback = folderName.isEmpty() ? fileBaseName : folderName;
    return frontMatterName(content).value_or(fallback);
}

int flowCollectionDepth(QStringView text)
{
    int depth = 0;
    std::optional<QChar> quote;
    bool escaped = false;
    QChar lastSignificant = u'[';
    QChar previous = u' ';
    for (const QChar c : text) {
        const bool whitespace = isSkillWhitespace(c);
        if (quote) {
            if (escaped) {
                escaped = false;
            } else if (*quote == u'"' && c == u'\\') {
                escaped = true;
            } else if (c == *quote) {
                quote.reset();
                if (!whitespace)
                    lastSignificant = c;
            }
        } else if ((c == u'\'' || c == u'"') && QStringView(u"[{,:").contains(lastSignificant)) {
            quote = c;
        } else if (c == u'#' && isSkillWhitespace(previous)) {
            return depth;
        } else {
            if (c == u'{' || c == u'[')
                ++depth;
            else if (c == u'}' || c == u']')
                --depth;
            if (!whitespace)
                lastSignificant = c;
        }
        previous = c;
    }
    return depth;
}

} // namespace quorell
