#include "base/text/Secrets.h"

#include "base/text/HexDigits.h"
#include "base/text/UTF8.h"

#include <QtCore/QByteArray>
#include <QtCore/QLatin1StringView>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell::text {

namespace {

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isAsciiWordChar(QChar c)
{
    return isAsciiAlphanumeric(c) || c == u'_';
}

bool isFieldNameChar(QChar c)
{
    return isAsciiWordChar(c) || c == u'-' || c == u'.';
}

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}

// An escaped line break or tab of JSON text ("\n") ends just before at.
bool followsEscapedBreak(QStringView text, qsizetype at)
{
    return at >= 2 && text[at - 2] == u'\\' && QStringView(u"nrt").contains(text[at - 1]);
}

// A word may start at `at`: what precedes is no word character, or is an
// escaped line break.
bool startsAsciiWord(QStringView text, qsizetype at)
{
    return at == 0 || !isAsciiWordChar(text[at - 1]) || followsEscapedBreak(text, at);
}

qsizetype skippingBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && isBlankChar(text[at]))
        ++at;
    return at;
}

// The end of the run from `at` of characters that keep satisfies.
template <typename Predicate>
qsizetype runEnd(QStringView text, qsizetype at, Predicate keep)
{
    while (at < text.size() && keep(text[at]))
        ++at;
    return at;
}

bool startsWithAt(QStringView text, qsizetype at, QStringView prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text.sliced(at).startsWith(prefix, cs);
}

constexpr QLatin1StringView secretWords[] = {
    QLatin1StringView("token"),
    QLatin1StringView("secret"),
    QLatin1StringView("password"),
    QLatin1StringView("passwd"),
    QLatin1StringView("pwd"),
    QLatin1StringView("passphrase"),
    QLatin1StringView("credential"),
    QLatin1StringView("credentials"),
    QLatin1StringView("apikey"),
    QLatin1StringView("api_key"),
    QLatin1StringView("api-key"),
    QLatin1StringView("key"),
    QLatin1StringView("authorization"),
    QLatin1StringView("cookie"),
    QLatin1StringView("signature"),
};

// "key" is too common inside words (monkey, keyboard) to count unless it
// stands apart.
bool isKeyWord(QLatin1StringView word)
{
    return word == QLatin1StringView("key");
}

// "-p" of mysql, sshpass and the like: a password unless what follows is a
// port's number or a path ("mkdir -p ./build").
bool isPasswordOption(QStringView text, qsizetype valueAt)
{
    const qsizetype end = runEnd(text, valueAt, [](QChar c) { return !c.isSpace(); });
    if (end == valueAt || QStringView(u"/.~").contains(text[valueAt]))
        return false;
    return !std::all_of(text.begin() + valueAt, text.begin() + end, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Names that hold a secret only as parameters of a query string.
bool isSecretQueryName(QStringView name)
{
    return name.compare(QLatin1StringView("code"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1StringView("sig"), Qt::CaseInsensitive) == 0;
}

// Where a quoted value ends: its inside, and past its closing quote.
struct QuotedEnd
{
    qsizetype inside;
    qsizetype after;
};

// The end of a quoted value whose inside starts at `from`. A backslash escapes
// a character; with quotedByDebug the value is inside a string QDebug quoted,
// where every quote and backslash carries one more backslash. A value left
// open runs to the end of the text.
QuotedEnd quotedValueEnd(QStringView text, qsizetype from, QChar quote, bool quotedByDebug)
{
    qsizetype at = from;
    // Reads one character of the inner text, returning its length in text.
    const auto unitAt = [&](qsizetype i, QChar &c) -> qsizetype {
        if (quotedByDebug && text[i] == u'\\' && i + 1 < text.size()) {
            c = text[i + 1];
            return 2;
        }
        c = text[i];
        return 1;
    };
    while (at < text.size()) {
        QChar c;
        const qsizetype length = unitAt(at, c);
        if (c == quote && (!quotedByDebug || length == 2))
            return {at, at + length};
        at += length;
        if (c == u'\\' && at < text.size()) {
            QChar escaped;
            at += unitAt(at, escaped);
        }
    }
    return {text.size(), text.size()};
}

bool endsInIgnoringCase(QStringView name, QLatin1StringView ending)
{
    return name.endsWith(ending, Qt::CaseInsensitive);
}

// The value of an assignment whose separator ends just before `at`.
std::optional<SecretField> assignmentValue(QStringView text, QStringView name, qsizetype at)
{
    qsizetype start = skippingBlanks(text, at);
    // A value on the line after its name ("password:" then "  x").
    if (startsWithAt(text, start, u"\r\n"))
        start = skippingBlanks(text, start + 2);
    else if (startsWithAt(text, start, u"\n"))
        start = skippingBlanks(text, start + 1);
    if (start == text.size() || text[start] == u'\n' || text[start] == u'\r')
        return std::nullopt;
    const QChar first = text[start];
    if (first == u'"' || first == u'\'') {
        const QuotedEnd end = quotedValueEnd(text, start + 1, first, false);
        if (end.inside == start + 1)
            return std::nullopt;
        return SecretField{{}, {start + 1, end.inside}, {at, end.after}};
    }
    qsizetype end = start;
    if (endsInIgnoringCase(name, QLatin1StringView("authorization"))) {
        end = runEnd(text, start, [](QChar c) { return !QStringView(u"\r\n\",;\\").contains(c); });
    } else if (endsInIgnoringCase(name, QLatin1StringView("cookie"))) {
        end = runEnd(text, start, [](QChar c) { return !QStringView(u"\r\n\"\\").contains(c); });
    } else {
        const auto isValueChar = [](QChar c) { return !c.isSpace() && !QStringView(u"\"'&,;<>\\").contains(c); };
        qsizetype valueStart = start;
        const qsizetype scheme = start + 6;
        if (startsWithAt(text, start, u"bearer", Qt::CaseInsensitive) && scheme < text.size()
            && isBlankChar(text[scheme]))
            valueStart = skippingBlanks(text, scheme);
        end = runEnd(text, valueStart, isValueChar);
        if (end == valueStart)
            end = start;
    }
    while (end > start && isBlankChar(text[end - 1]))
        --end;
    if (end == start)
        return std::nullopt;
    return SecretField{{}, {start, end}, {at, end}};
}

// Where the value of the name ending at nameEnd starts.
struct AssignmentSeparator
{
    qsizetype valueAt;
    // "%3D": the assignment sits percent-encoded inside another value.
    bool encoded;
};

// After ":" or "=" with blanks around them, after "%3D" right behind the
// name, or after the blanks behind an option's name ("--password x"); none
// when nothing gives the name a value there.
std::optional<AssignmentSeparator> assignmentSeparator(QStringView text, QStringView name, qsizetype nameEnd)
{
    const qsizetype at = skippingBlanks(text, nameEnd);
    if (at == text.size())
        return std::nullopt;
    if (text[at] == u':' || text[at] == u'=')
        return AssignmentSeparator{at + 1, false};
    if (at == nameEnd && startsWithAt(text, at, u"%3D", Qt::CaseInsensitive))
        return AssignmentSeparator{at + 3, true};
    // The next word of a command line, unless it is another option.
    if (at > nameEnd && name.startsWith(u'-') && text[at] != u'-')
        return AssignmentSeparator{at, false};
    return std::nullopt;
}

// An encoded value ends where an encoded "&" starts the next parameter; false
// when nothing is left of it.
bool endingAtEncodedAmpersand(QStringView text, SecretField &field)
{
    const QStringView value = text.sliced(field.value.start, field.value.end - field.value.start);
    const qsizetype ampersand = value.indexOf(u"%26", 0, Qt::CaseInsensitive);
    if (ampersand == 0)
        return false;
    if (ampersand > 0) {
        field.value.end = field.value.start + ampersand;
        field.extent.end = field.value.end;
    }
    return true;
}

// The base64 word at `at` when it is "user:password" encoded, as the Basic
// scheme sends it: text with a colon and no control characters. An ordinary
// word after "basic" ("Basic auth") decodes to no such text.
std::optional<TextSpan> basicCredential(QStringView text, qsizetype at)
{
    const auto isBase64Char = [](QChar c) { return isAsciiAlphanumeric(c) || c == u'+' || c == u'/'; };
    const qsizetype end = runEnd(text, runEnd(text, at, isBase64Char), [](QChar c) { return c == u'='; });
    if (end - at < 4)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(text.sliced(at, end - at).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.contains(':'))
        return std::nullopt;
    const std::optional<QString> pair = strictUtf8(decoded.decoded, InitialBom::kept);
    if (!pair
        || std::any_of(pair->cbegin(), pair->cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return TextSpan{at, end};
}

// 'name': 'value' with a secret name at the quote at `at`, the value in
// either quote.
std::optional<SecretField> singleQuotedField(QStringView text, qsizetype at)
{
    const qsizetype nameStart = at + 1;
    const qsizetype nameEnd = runEnd(text, nameStart, isFieldNameChar);
    if (nameEnd == nameStart || nameEnd == text.size() || text[nameEnd] != u'\''
        || !isSecretName(text.sliced(nameStart, nameEnd - nameStart)))
        return std::nullopt;
    qsizetype p = skippingBlanks(text, nameEnd + 1);
    if (p == text.size() || (text[p] != u':' && text[p] != u'='))
        return std::nullopt;
    p = skippingBlanks(text, p + 1);
    if (p == text.size() || (text[p] != u'\'' && text[p] != u'"'))
        return std::nullopt;
    const QuotedEnd end = quotedValueEnd(text, p + 1, text[p], false);
    if (end.inside == p + 1)
        return std::nullopt;
    return SecretField{{nameStart, nameEnd}, {p + 1, end.inside}, {nameEnd, end.after}};
}

// Characters that change nothing of what a person reads: format characters
// and the marks a decomposition leaves.
bool isDroppedForMatching(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Format || category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The Latin letter a Cyrillic or Greek one is drawn like, or 0: "pаssword"
// with a Cyrillic "а" reads as a name the rules know.
char16_t latinLookAlike(char32_t c)
{
    struct LookAlike
    {
        char32_t from;
        char16_t to;
    };
    static constexpr LookAlike lookAlikes[] = {
        {0x0391, u'A'},
        {0x0392, u'B'},
        {0x0395, u'E'},
        {0x0396, u'Z'},
        {0x0397, u'H'},
        {0x0399, u'I'},
        {0x039A, u'K'},
        {0x039C, u'M'},
        {0x039D, u'N'},
        {0x039F, u'O'},
        {0x03A1, u'P'},
        {0x03A4, u'T'},
        {0x03A5, u'Y'},
        {0x03A7, u'X'},
        {0x03B1, u'a'},
        {0x03B5, u'e'},
        {0x03B9, u'i'},
        {0x03BA, u'k'},
        {0x03BD, u'v'},
        {0x03BF, u'o'},
        {0x03C1, u'p'},
        {0x03C4, u't'},
        {0x03C5, u'u'},
        {0x03C7, u'x'},
        {0x0405, u'S'},
        {0x0406, u'I'},
        {0x0408, u'J'},
        {0x0410, u'A'},
        {0x0412, u'B'},
        {0x0415, u'E'},
        {0x041A, u'K'},
        {0x041C, u'M'},
        {0x041D, u'H'},
        {0x041E, u'O'},
        {0x0420, u'P'},
        {0x0421, u'C'},
        {0x0422, u'T'},
        {0x0425, u'X'},
        {0x0430, u'a'},
        {0x0435, u'e'},
        {0x043A, u'k'},
        {0x043E, u'o'},
        {0x0440, u'p'},
        {0x0441, u'c'},
        {0x0443, u'y'},
        {0x0445, u'x'},
        {0x0455, u's'},
        {0x0456, u'i'},
        {0x0458, u'j'},
        {0x04BB, u'h'},
        {0x0501, u'd'},
        {0x051B, u'q'},
        {0x051D, u'w'},
    };
    const auto found = std::lower_bound(std::begin(lookAlikes), std::end(lookAlikes), c,
        [](const LookAlike &entry, char32_t value) { return entry.from < value; });
    return found != std::end(lookAlikes) && found->from == c ? found->to : 0;
}

// The character an escape at `at` stands for and its length: a JSON
// "\u0070" of printable ASCII, or the percent-encoded quotes, colon, comma
// and braces that carry JSON in a URL ("%22password%22%3A"). Nothing else
// is decoded: "%3D" and "%26" keep the encoded query rules' meaning.
std::optional<std::pair<QChar, qsizetype>> escapeAt(QStringView text, qsizetype at)
{
    if (text[at] == u'\\' && at + 5 < text.size() && (text[at + 1] == u'u' || text[at + 1] == u'U')) {
        int value = 0;
        for (qsizetype i = at + 2; i < at + 6; ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        if (value > 0x20 && value < 0x7F)
            return std::pair{QChar(char16_t(value)), qsizetype(6)};
        return std::nullopt;
    }
    if (text[at] == u'%' && at + 2 < text.size()) {
        const int high = hexDigitValue(text[at + 1]);
        const int low = hexDigitValue(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char16_t value = char16_t(high * 16 + low);
        if (QStringView(u"\"':,{}").contains(QChar(value)))
            return std::pair{QChar(value), qsizetype(3)};
    }
    return std::nullopt;
}

} // namespace

MatchingText::MatchingText(QStringView original)
    : m_originalSize(original.size())
{
    m_text.reserve(original.size());
    m_origins.reserve(original.size());
    for (qsizetype at = 0; at < original.size();) {
        const bool pair =
            original[at].isHighSurrogate() && at + 1 < original.size() && original[at + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const TextSpan origin{at, at + width};
        const char32_t c = pair ? QChar::surrogateToUcs4(original[at], original[at + 1]) : original[at].unicode();
        if (c == u'\\' || c == u'%') {
            if (const auto escape = escapeAt(original, at)) {
                m_text.append(escape->first);
                m_origins.append(TextSpan{at, at + escape->second});
                at += escape->second;
                continue;
            }
        }
        at += width;
        if (c < 0x80) {
            m_text.append(QChar(c));
            m_origins.append(origin);
            continue;
        }
        if (const char16_t latin = latinLookAlike(c)) {
            m_text.append(QChar(latin));
            m_origins.append(origin);
            continue;
        }
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        for (qsizetype i = 0; i < decomposed.size();) {
            const bool inner = decomposed[i].isHighSurrogate() && i + 1 < decomposed.size();
            const char32_t d =
                inner ? QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]) : decomposed[i].unicode();
            const qsizetype units = inner ? 2 : 1;
            if (!isDroppedForMatching(d)) {
                for (qsizetype unit = 0; unit < units; ++unit) {
                    m_text.append(decomposed[i + unit]);
                    m_origins.append(origin);
                }
            }
            i += units;
        }
    }
}

TextSpan MatchingText::original(TextSpan span) const
{
    const qsizetype start = span.start < m_origins.size() ? m_origins[span.start].start : m_originalSize;
    if (span.end <= span.start)
        return {start, start};
    return {start, m_origins[std::min(span.end, m_origins.size()) - 1].end};
}

QList<QLatin1StringView> secretNameWords()
{
    return QList<QLatin1StringView>(std::begin(secretWords), std::end(secretWords));
}

bool isSecretName(QStringView name)
{
    for (const QLatin1StringView word : secretWords) {
        if (!isKeyWord(word) && endsInIgnoringCase(name, word))
            return true;
    }
    if (!endsInIgnoringCase(name, QLatin1StringView("key")))
        return false;
    const qsizetype at = name.size() - 3;
    if (at == 0)
        return true;
    const QChar before = name[at - 1];
    return before == u'_' || before == u'-' || before == u'.' || (name[at] == u'K' && before.isLower());
}

bool containsSecretWord(QStringView name)
{
    for (const QLatin1StringView word : secretWords) {
        if (name.startsWith(word, Qt::CaseInsensitive))
            return true;
        for (qsizetype at = name.indexOf(word, 1, Qt::CaseInsensitive); at != -1;
             at = name.indexOf(word, at + 1, Qt::CaseInsensitive)) {
            if (!isKeyWord(word) || name[at - 1] == u'_' || name[at - 1] == u'-')
                return true;
        }
    }
    return false;
}

// "-u user:password", "--user user:password", "--proxy-user=user:password"
// of curl and the like: the password after the colon.
std::optional<SecretField> userOptionPassword(QStringView text, QStringView name, qsizetype nameEnd)
{
    if (name != u"-u" && name != u"--user" && name != u"--proxy-user")
        return std::nullopt;
    qsizetype start = skippingBlanks(text, nameEnd);
    if (name.startsWith(u"--") && nameEnd < text.size() && text[nameEnd] == u'=')
        start = nameEnd + 1;
    else if (start == nameEnd)
        return std::nullopt;
    const QChar quote = start < text.size() && (text[start] == u'\'' || text[start] == u'"') ? text[start] : QChar();
    if (!quote.isNull())
        ++start;
    const qsizetype end = runEnd(text, start, [quote](QChar c) { return !c.isSpace() && c != quote; });
    const qsizetype colon = text.sliced(start, end - start).indexOf(u':');
    if (colon <= 0 || start + colon + 1 == end)
        return std::nullopt;
    return SecretField{{}, {start + colon + 1, end}, {nameEnd, end}};
}

QList<SecretField> secretAssignments(QStringView text)
{
    QList<SecretField> found;
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isFieldNameChar(text[at])) {
            ++at;
            continue;
        }
        qsizetype start = at;
        const qsizetype end = runEnd(text, at, isFieldNameChar);
        at = end;
        // "\ntoken=..." in JSON text: the name starts after the escape.
        if (end - start > 1 && followsEscapedBreak(text, start + 1))
            ++start;
        const QStringView name = text.sliced(start, end - start);
        const bool inQuery = start > 0 && (text[start - 1] == u'?' || text[start - 1] == u'&');
        if (startsAsciiWord(text, start)) {
            if (std::optional<SecretField> field = userOptionPassword(text, name, end)) {
                field->name = {start, end};
                at = std::max(at, field->extent.end);
                found.append(*field);
                continue;
            }
        }
        const bool option = name == u"-p" && startsAsciiWord(text, start);
        if (!isSecretName(name) && !(inQuery && isSecretQueryName(name)) && !option)
            continue;
        const std::optional<AssignmentSeparator> separator = assignmentSeparator(text, name, end);
        if (!separator || (option && !isPasswordOption(text, skippingBlanks(text, separator->valueAt))))
            continue;
        std::optional<SecretField> field = assignmentValue(text, name, separator->valueAt);
        if (!field || (separator->encoded && !endingAtEncodedAmpersand(text, *field)))
            continue;
        field->name = {start, end};
        field->extent.start = end;
        at = std::max(at, field->extent.end);
        found.append(*field);
    }
    return found;
}

QList<SecretField> quotedSecretFields(QStringView text)
{
    QList<SecretField> found;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == u'\'') {
            // A Python dictionary's 'name': 'value' (or "value").
            if (std::optional<SecretField> field = singleQuotedField(text, at)) {
                found.append(*field);
                at = field->extent.end;
            } else {
                ++at;
            }
            continue;
        }
        if (text[at] != u'"') {
            ++at;
            continue;
        }
        const bool quotedByDebug = at > 0 && text[at - 1] == u'\\';
        const qsizetype nameStart = at + 1;
        const qsizetype nameEnd =
            runEnd(text, nameStart, [](QChar c) { return c != u'"' && c != u'\\' && !c.isSpace(); });
        at = nameStart;
        const QStringView close = quotedByDebug ? QStringView(u"\\\"") : QStringView(u"\"");
        const QStringView name = text.sliced(nameStart, nameEnd - nameStart);
        if (name.isEmpty() || !startsWithAt(text, nameEnd, close) || !isSecretName(name))
            continue;
        qsizetype p = skippingBlanks(text, nameEnd + close.size());
        if (p == text.size() || !QStringView(u":=,").contains(text[p]))
            continue;
        p = skippingBlanks(text, p + 1);
        if (!quotedByDebug && startsWithAt(text, p, u"QVariant(")) {
            // QVariant(QString, "value") or QVariant(int, 5): a short type name.
            const qsizetype comma = text.sliced(p, std::min<qsizetype>(64, text.size() - p)).indexOf(u',');
            if (comma == -1)
                continue;
            p = skippingBlanks(text, p + comma + 1);
            if (p < text.size() && text[p] != u'"') {
                const qsizetype end = runEnd(text, p, [](QChar c) { return c != u')'; });
                found.append(SecretField{{nameStart, nameEnd}, {p, end}, {nameEnd, end}});
                at = end;
                continue;
            }
        }
        if (!startsWithAt(text, p, close))
            continue;
        const qsizetype valueStart = p + close.size();
        const QuotedEnd end = quotedValueEnd(text, valueStart, u'"', quotedByDebug);
        found.append(SecretField{{nameStart, nameEnd}, {valueStart, end.inside}, {nameEnd, end.after}});
        at = std::max(end.after, valueStart);
    }
    return found;
}

QList<TextSpan> schemeCredentials(QStringView text)
{
    const auto isCredentialChar = [](QChar c) { return isAsciiAlphanumeric(c) || QStringView(u"-._~+/").contains(c); };
    QList<TextSpan> found;
    for (qsizetype at = 0; at + 6 < text.size(); ++at) {
        if (!startsAsciiWord(text, at))
            continue;
        std::optional<TextSpan> credential;
        if (startsWithAt(text, at, u"bearer", Qt::CaseInsensitive) && isBlankChar(text[at + 6])) {
            const qsizetype start = skippingBlanks(text, at + 6);
            const qsizetype end = runEnd(text, start, isCredentialChar);
            if (end > start)
                credential = TextSpan{start, runEnd(text, end, [](QChar c) { return c == u'='; })};
        } else if (startsWithAt(text, at, u"basic", Qt::CaseInsensitive) && isBlankChar(text[at + 5])) {
            credential = basicCredential(text, skippingBlanks(text, at + 5));
        } else if (startsWithAt(text, at, u"digest", Qt::CaseInsensitive) && isBlankChar(text[at + 6])) {
            // Its parameters, the response and nonces among them, to the line's end.
            const qsizetype start = skippingBlanks(text, at + 6);
            const qsizetype end = runEnd(text, start, [](QChar c) { return c != u'\r' && c != u'\n'; });
            if (end > start && text.sliced(start, end - start).contains(u'='))
                credential = TextSpan{start, end};
        }
        if (!credential)
            continue;
        found.append(*credential);
        at = credential->end - 1;
    }
    return found;
}

namespace {

enum class TokenChars { alphanumeric, word, wordAndDash, alphanumericAndDash, upperAndDigits, path };

struct TokenShape
{
    QStringView prefix;
    TokenChars chars;
    qsizetype minimumLength; // after the prefix
};

// Published prefixes of well-known credential families.
constexpr TokenShape tokenShapes[] = {
    {u"sk-", TokenChars::wordAndDash, 8},            // OpenAI, Anthropic
    {u"ghp_", TokenChars::word, 12},                 // GitHub personal,
    {u"gho_", TokenChars::word, 12},                 // OAuth,
    {u"ghs_", TokenChars::word, 12},                 // server,
    {u"ghu_", TokenChars::word, 12},                 // user
    {u"ghr_", TokenChars::word, 12},                 // and refresh tokens
    {u"github_pat_", TokenChars::word, 20},          // GitHub fine-grained tokens
    {u"glpat-", TokenChars::wordAndDash, 10},        // GitLab
    {u"xoxa-", TokenChars::alphanumericAndDash, 10}, // Slack
    {u"xoxb-", TokenChars::alphanumericAndDash, 10},
    {u"xoxo-", TokenChars::alphanumericAndDash, 10},
    {u"xoxp-", TokenChars::alphanumericAndDash, 10},
    {u"xoxr-", TokenChars::alphanumericAndDash, 10},
    {u"xoxs-", TokenChars::alphanumericAndDash, 10},
    {u"xapp-", TokenChars::alphanumericAndDash, 10},      // Slack app-level tokens
    {u"hooks.slack.com/services/", TokenChars::path, 16}, // Slack webhooks
    {u"sk_live_", TokenChars::alphanumeric, 16},          // Stripe secret
    {u"sk_test_", TokenChars::alphanumeric, 16},
    {u"rk_live_", TokenChars::alphanumeric, 16}, // and restricted keys
    {u"rk_test_", TokenChars::alphanumeric, 16},
    {u"hf_", TokenChars::alphanumeric, 10},     // Hugging Face
    {u"npm_", TokenChars::wordAndDash, 10},     // npm
    {u"pypi-", TokenChars::wordAndDash, 10},    // PyPI
    {u"AIza", TokenChars::wordAndDash, 16},     // Google API keys
    {u"ya29.", TokenChars::wordAndDash, 16},    // Google OAuth
    {u"AKIA", TokenChars::upperAndDigits, 12},  // AWS access key ids
    {u"figd_", TokenChars::wordAndDash, 16},    // Figma
    {u"lin_api_", TokenChars::wordAndDash, 16}, // Linear
    {u"ntn_", TokenChars::wordAndDash, 16},     // Notion
    {u"secret_", TokenChars::wordAndDash, 16},
};

bool isTokenChar(TokenChars chars, QChar c)
{
    switch (chars) {
    case TokenChars::alphanumeric:
        return isAsciiAlphanumeric(c);
    case TokenChars::word:
        return isAsciiWordChar(c);
    case TokenChars::wordAndDash:
        return isAsciiWordChar(c) || c == u'-';
    case TokenChars::alphanumericAndDash:
        return isAsciiAlphanumeric(c) || c == u'-';
    case TokenChars::upperAndDigits:
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    case TokenChars::path:
        return isAsciiWordChar(c) || c == u'-' || c == u'/';
    }
    return false;
}

bool isJWTChar(QChar c)
{
    return isAsciiWordChar(c) || c == u'-';
}

// The end of a JSON Web Token starting at `at` (eyJ....eyJ....sig), or -1.
qsizetype jwtEnd(QStringView text, qsizetype at)
{
    qsizetype p = at;
    for (int part = 0; part < 2; ++part) {
        if (!startsWithAt(text, p, u"eyJ"))
            return -1;
        const qsizetype end = runEnd(text, p + 3, isJWTChar);
        if (end - (p + 3) < 8 || end == text.size() || text[end] != u'.')
            return -1;
        p = end + 1;
    }
    return runEnd(text, p, isJWTChar);
}

} // namespace

QList<KnownToken> knownTokens(QStringView text)
{
    QList<KnownToken> found;
    // A JSON Web Token that fails to end at a start fails the same way at every
    // later start within the same run of its characters: try each run once.
    qsizetype jwtTriedUpTo = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isAsciiAlphanumeric(text[at]) || !startsAsciiWord(text, at))
            continue;
        if (at >= jwtTriedUpTo && startsWithAt(text, at, u"eyJ")) {
            if (const qsizetype end = jwtEnd(text, at); end != -1) {
                found.append(KnownToken{{at, end}, 0});
                at = end - 1;
                continue;
            }
            jwtTriedUpTo = runEnd(text, at, isJWTChar);
        }
        for (const TokenShape &shape : tokenShapes) {
            if (!startsWithAt(text, at, shape.prefix))
                continue;
            const qsizetype bodyStart = at + shape.prefix.size();
            const qsizetype end = runEnd(text, bodyStart, [&](QChar c) { return isTokenChar(shape.chars, c); });
            if (end - bodyStart >= shape.minimumLength) {
                found.append(KnownToken{{at, end}, shape.prefix.size()});
                at = end - 1;
            }
            break;
        }
    }
    return found;
}

QList<TextSpan> urlCredentials(QStringView text)
{
    QList<TextSpan> found;
    const QStringView separator(u"://");
    for (qsizetype at = text.indexOf(separator); at != -1; at = text.indexOf(separator, at + 1)) {
        if (at == 0 || !isAsciiAlphanumeric(text[at - 1]))
            continue;
        const qsizetype start = at + separator.size();
        // The host follows the last "@" of the authority.
        const qsizetype authorityEnd =
            runEnd(text, start, [](QChar c) { return !c.isSpace() && !QStringView(u"/?#'\"<>").contains(c); });
        const qsizetype end = text.sliced(start, authorityEnd - start).lastIndexOf(u'@');
        if (end > 0)
            found.append({start, start + end});
        at = std::max(at, authorityEnd - 1);
    }
    return found;
}

QList<TextSpan> privateKeyBodies(QStringView text)
{
    QList<TextSpan> found;
    const QStringView begin(u"-----BEGIN ");
    const QStringView dashes(u"-----");
    for (qsizetype at = text.indexOf(begin); at != -1; at = text.indexOf(begin, at)) {
        const qsizetype labelStart = at + begin.size();
        const qsizetype labelEnd = text.indexOf(dashes, labelStart);
        if (labelEnd == -1)
            break;
        at = labelEnd + dashes.size();
        if (!text.sliced(labelStart, labelEnd - labelStart).endsWith(QLatin1StringView("PRIVATE KEY")))
            continue;
        qsizetype end = text.indexOf(QStringView(u"-----END "), at);
        if (end == -1)
            end = text.size();
        found.append({at, end});
        at = end;
    }
    return found;
}

QString applyingEdits(QStringView text, QList<TextEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(),
        [](const TextEdit &a, const TextEdit &b) { return a.span.start < b.span.start; });
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < edits.size()) {
        TextEdit edit = edits[i++];
        while (i < edits.size() && edits[i].span.start < edit.span.end)
            edit.span.end = std::max(edit.span.end, edits[i++].span.end);
        if (edit.span.start < copied)
            continue;
        result += text.sliced(copied, edit.span.start - copied);
        result += edit.replacement;
        copied = edit.span.end;
    }
    result += text.sliced(copied);
    return result;
}

} // namespace quorell::text
