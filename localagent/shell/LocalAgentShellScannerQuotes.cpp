#include "localagent/shell/LocalAgentShellScanner.h"

#include <algorithm>

namespace quorell::LocalAgentShellCommand::detail {

namespace {

// Characters a backslash inside double quotes escapes; before any other,
// the backslash stays.
bool isEscapableInDoubleQuotes(QChar c)
{
    return c == u'$' || c == u'"' || c == u'\\' || c == u'`';
}

// The characters after "$" that name a special parameter or begin a name.
bool beginsParameter(char32_t c)
{
    switch (c) {
    case U'_':
    case U'?':
    case U'#':
    case U'*':
    case U'@':
    case U'$':
    case U'!':
    case U'-':
        return true;
    default:
        return QChar::isLetterOrNumber(c);
    }
}

bool continuesParameterName(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// A scalar from digits in base 16 or 8; none for what does not read as a
// number, lies beyond Unicode or is a surrogate.
std::optional<char32_t> scalarFromDigits(QStringView digits, int base)
{
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok, base);
    if (!ok || number >= 0x110000 || (number >= 0xD800 && number <= 0xDFFF))
        return std::nullopt;
    return char32_t(number);
}

// The default a "${...}" text gives when its parameter may be unset or
// empty: "${:-x}" always gives x (a parameter without a name is never
// set), "${name:-x}" x or the parameter's value, which counts as nothing.
// A default with quotes or expansions in it, or any text with flags, may be
// any text.
void appendDefaultValuePattern(NamePattern &pattern, QStringView inside)
{
    // zsh's flags may make any text of the value: "${(#):-115}" is "s".
    if (inside.startsWith(u'(')) {
        pattern.appendAnyText();
        return;
    }
    qsizetype nameEnd = 0;
    while (nameEnd < inside.size() && (inside[nameEnd] == u'_' || inside[nameEnd].isLetterOrNumber()))
        ++nameEnd;
    const bool named = nameEnd > 0;
    const QStringView rest = inside.sliced(nameEnd);
    for (const char16_t *operation : {u"::=", u":-", u":=", u":+", u"-", u"=", u"+"}) {
        const QStringView op(operation);
        if (!rest.startsWith(op) || (!named && !op.startsWith(u':')))
            continue;
        // "${:+x}" gives nothing: its parameter is never set.
        if (!named && op == u":+")
            return;
        const QStringView text = rest.sliced(op.size());
        NamePattern value;
        const bool plain = std::none_of(text.begin(), text.end(),
            [](QChar c) { return c == u'\'' || c == u'"' || c == u'\\' || c == u'$' || c == u'`'; });
        if (plain) {
            for (const QChar c : text)
                value.appendUnquoted(c);
        } else {
            value.appendAnyText();
        }
        value.finish();
        if (named)
            pattern.appendOptional(value);
        else
            pattern.append(value);
        return;
    }
}

// Where the closing character stands in text from the position on, outside
// quotes, escapes and "$(...)", "${...}" or "$[...]"; -1 when it is missing.
qsizetype unquotedIndexOf(QStringView text, QChar closing, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == closing)
            return at;
        if (c == u'\\') {
            ++at;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, at + 1);
            if (end < 0)
                return -1;
            at = end;
        } else if (c == u'$' && at + 1 < text.size()
            && (text[at + 1] == u'(' || text[at + 1] == u'{' || text[at + 1] == u'[')) {
            const QChar open = text[at + 1];
            const QChar close = open == u'(' ? u')' : open == u'{' ? u'}' : u']';
            int count = 0;
            for (++at; at < text.size(); ++at) {
                if (text[at] == open)
                    ++count;
                else if (text[at] == close && --count == 0)
                    break;
            }
        }
    }
    return -1;
}

// The code of zsh's "e" glob qualifiers ("e:code:", "e{code}"), whose
// delimiter is any character but a letter or digit, and the command of
// "+" ones ("+name").
QStringList qualifierCode(QStringView qualifiers)
{
    QStringList code;
    for (qsizetype at = 0; at + 1 < qualifiers.size(); ++at) {
        if (qualifiers[at] == u'+') {
            qsizetype end = at + 1;
            while (end < qualifiers.size() && (qualifiers[end] == u'_' || qualifiers[end].isLetterOrNumber()))
                ++end;
            code.append(qualifiers.sliced(at + 1, end - at - 1).toString());
            at = end - 1;
            continue;
        }
        const QChar delimiter = qualifiers[at + 1];
        if (qualifiers[at] != u'e' || delimiter == u'_' || delimiter.isLetterOrNumber())
            continue;
        const QChar closing = delimiter == u'(' ? u')'
            : delimiter == u'['                 ? u']'
            : delimiter == u'{'                 ? u'}'
            : delimiter == u'<'                 ? u'>'
                                                : delimiter;
        const qsizetype end = unquotedIndexOf(qualifiers, closing, at + 2);
        if (end < 0)
            break;
        code.append(qualifiers.sliced(at + 2, end - at - 2).toString());
        at = end;
    }
    return code;
}

} // namespace

void Scanner::scanWordElement(PendingWord &word)
{
    const QChar c = m_text[m_index];
    if (c == u'\\') {
        if (m_index + 1 == m_text.size()) {
            word.append(c);
            ++m_index;
            return;
        }
        const QChar escaped = m_text[m_index + 1];
        m_index += 2;
        if (escaped == u'\n')
            return; // a line continued: the word goes on
        word.appendDecoded(m_text.sliced(m_index - 2, 2), QStringView(&escaped, 1));
        if (escaped == u'/')
            word.nameStart = word.raw.size();
        return;
    }
    if (c == u'\'' || c == u'"') {
        PendingWord part;
        if (c == u'\'')
            scanSingleQuoted(part);
        else
            scanDoubleQuoted(part);
        word.merge(part);
        return;
    }
    if (c == u'$') {
        scanDollar(word, false);
        return;
    }
    if (c == u'`') {
        scanBackquoted(word);
        return;
    }
    word.appendUnquoted(c);
    ++m_index;
}

void Scanner::scanSingleQuoted(PendingWord &part)
{
    part.raw += u'\'';
    ++m_index;
    const qsizetype closing = m_text.indexOf(u'\'', m_index);
    if (closing < 0) {
        m_index = m_text.size();
        fail(Failure::malformed);
        return;
    }
    for (; m_index < closing; ++m_index)
        part.append(m_text[m_index]);
    part.raw += u'\'';
    ++m_index;
}

void Scanner::scanDoubleQuoted(PendingWord &part)
{
    part.raw += u'"';
    ++m_index;
    while (!m_failure && m_index < m_text.size() && m_text[m_index] != u'"') {
        const QChar c = m_text[m_index];
        if (c == u'\\') {
            if (m_index + 1 == m_text.size()) {
                part.raw += c;
                ++m_index;
                fail(Failure::malformed);
                return;
            }
            const QChar escaped = m_text[m_index + 1];
            m_index += 2;
            const QStringView source = m_text.sliced(m_index - 2, 2);
            if (escaped == u'\n')
                part.raw += source;
            else
                part.appendDecoded(source, isEscapableInDoubleQuotes(escaped) ? source.sliced(1) : source);
            if (escaped == u'/')
                part.nameStart = part.raw.size();
        } else if (c == u'$') {
            scanDollar(part, true);
        } else if (c == u'`') {
            scanBackquoted(part);
        } else {
            part.append(c);
            ++m_index;
        }
    }
    if (m_failure)
        return;
    if (m_index == m_text.size()) {
        fail(Failure::malformed);
        return;
    }
    part.raw += u'"';
    ++m_index;
}

void Scanner::scanANSICQuoted(PendingWord &part)
{
    part.raw += u"$'";
    m_index += 2;
    while (m_index < m_text.size() && m_text[m_index] != u'\'') {
        if (m_text[m_index] == u'\\' && m_index + 1 < m_text.size()) {
            const qsizetype escapeStart = m_index;
            ++m_index;
            const std::optional<char32_t> value = decodeANSICEscape();
            part.appendDecoded(m_text.sliced(escapeStart, m_index - escapeStart),
                value ? QString::fromUcs4(&*value, 1) : QString());
        } else {
            part.append(m_text[m_index]);
            ++m_index;
        }
    }
    if (m_index == m_text.size()) {
        fail(Failure::malformed);
        return;
    }
    part.raw += u'\'';
    ++m_index;
}

std::optional<char32_t> Scanner::decodeANSICEscape()
{
    const Scalar escaped = scalarAt(m_text, m_index);
    m_index += escaped.length;

    // Consumes up to limit of the digits that qualify; none read is a NUL,
    // as zsh reads "$'\\x'".
    const auto digits = [this](qsizetype limit, auto qualifies, int base) -> std::optional<char32_t> {
        const qsizetype start = m_index;
        for (qsizetype count = 0; count < limit && m_index < m_text.size(); ++count) {
            const Scalar digit = scalarAt(m_text, m_index);
            if (!qualifies(digit.value))
                break;
            m_index += digit.length;
        }
        if (m_index == start)
            return U'\0';
        return scalarFromDigits(m_text.sliced(start, m_index - start), base);
    };
    const auto hex = [](char32_t c) { return c < 0x80 && isHexDigit(QChar(char16_t(c))); };

    switch (escaped.value) {
    case U'a':
        return U'\a';
    case U'b':
        return U'\b';
    case U'e':
    case U'E':
        return U'\x1B';
    case U'f':
        return U'\f';
    case U'n':
        return U'\n';
    case U'r':
        return U'\r';
    case U't':
        return U'\t';
    case U'v':
        return U'\v';
    case U'x':
        return digits(2, hex, 16);
    case U'u':
        return digits(4, hex, 16);
    case U'U':
        return digits(8, hex, 16);
    case U'0':
    case U'1':
    case U'2':
    case U'3':
    case U'4':
    case U'5':
    case U'6':
    case U'7':
        // This digit and up to two more number characters, 8 and 9 aside;
        // one that is not an octal digit leaves no value.
        m_index -= escaped.length;
        return digits(
            3, [](char32_t c) { return c != U'8' && c != U'9' && QChar::isNumber(c); }, 8);
    default:
        return escaped.value;
    }
}

void Scanner::scanDollar(PendingWord &word, bool insideDoubleQuotes)
{
    const qsizetype start = m_index;
    const qsizetype next = m_index + 1;
    if (next == m_text.size()) {
        word.append(u'$');
        ++m_index;
        return;
    }
    const QChar after = m_text[next];
    if (after == u'\'' && !insideDoubleQuotes) {
        PendingWord part;
        scanANSICQuoted(part);
        word.merge(part);
        return;
    }
    if (after == u'(') {
        if (isAt(next + 1, u'(')) {
            // Arithmetic: "$((" ... "))"; its text may run commands.
            m_index = next + 1;
            skipBalanced(u'(', u')');
            if (!m_failure) {
                if (isAt(m_index, u')')) {
                    ++m_index;
                    word.embedded.append(m_text.sliced(start + 3, m_index - start - 5).toString());
                } else {
                    fail(Failure::malformed);
                }
            }
        } else {
            // A command substitution: its words are collected first.
            m_index = next + 1;
            openLevel();
        }
        word.raw += m_text.sliced(start, m_index - start);
        word.dynamic = true;
        return;
    }
    if (after == u'{' || after == u'[') {
        m_index = next;
        if (after == u'{')
            skipBalanced(u'{', u'}');
        else
            skipBalanced(u'[', u']');
        const QStringView source = m_text.sliced(start, m_index - start);
        word.raw += source;
        word.dynamic = true;
        if (m_failure)
            return;
        // The text is evaluated: "$[$(cmd)]" and "${(e):-...}" run commands.
        // The words of a "${...}" that holds a command substitution join
        // the list ("${x:-$(cmd)}" runs cmd); its text is read again only
        // when they do not.
        const QStringView inside = source.sliced(2, source.size() - 3);
        if (after == u'{' && (inside.contains(u"$(") || inside.contains(u'`')))
            parseNested(inside.toString());
        else
            word.embedded.append(inside.toString());
        if (after == u'{')
            appendDefaultValuePattern(word.pattern, inside);
        return;
    }
    const Scalar first = scalarAt(m_text, next);
    if (beginsParameter(first.value)) {
        m_index = next + first.length;
        while (m_index < m_text.size()) {
            const Scalar c = scalarAt(m_text, m_index);
            if (!continuesParameterName(c.value))
                break;
            m_index += c.length;
        }
        word.raw += m_text.sliced(start, m_index - start);
        word.dynamic = true;
        return;
    }
    // A "$" that begins no expansion stands for itself.
    word.append(u'$');
    ++m_index;
}

void Scanner::scanBackquoted(PendingWord &word)
{
    const qsizetype start = m_index;
    ++m_index;
    QString body;
    while (m_index < m_text.size() && m_text[m_index] != u'`') {
        if (m_text[m_index] == u'\\' && m_index + 1 < m_text.size()) {
            body += m_text[m_index + 1];
            m_index += 2;
        } else {
            body += m_text[m_index];
            ++m_index;
        }
    }
    if (m_index == m_text.size()) {
        fail(Failure::malformed);
        return;
    }
    ++m_index;
    word.raw += m_text.sliced(start, m_index - start);
    word.dynamic = true;
    parseNested(body);
}

void Scanner::scanGlobGroup(PendingWord &word)
{
    const qsizetype start = m_index;
    skipBalanced(u'(', u')');
    if (m_failure)
        return;
    const QStringView group = m_text.sliced(start, m_index - start);
    word.raw += group;
    word.resolved += group;
    word.dynamic = true;
    word.pattern.appendAnyText();
    const QStringView inside = group.sliced(1, group.size() - 2);
    word.embedded.append(inside.toString());
    word.embedded += qualifierCode(inside);
}

void Scanner::skipBalanced(QChar open, QChar close)
{
    int count = 0;
    while (m_index < m_text.size()) {
        const QChar c = m_text[m_index];
        if (c == open) {
            ++count;
        } else if (c == close) {
            if (count == 1) {
                ++m_index;
                return;
            }
            --count;
        } else if (c == u'\'') {
            const qsizetype closing = m_text.indexOf(u'\'', m_index + 1);
            if (closing < 0)
                break;
            m_index = closing;
        }
        ++m_index;
    }
    m_index = m_text.size();
    fail(Failure::malformed);
}

} // namespace quorell::LocalAgentShellCommand::detail
