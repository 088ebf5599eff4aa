#include "localagent/shell/LocalAgentShellScanner.h"

namespace quorell::LocalAgentShellCommand::detail {

namespace {

bool isPatternCharacter(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[' || c == u'{' || c == u'}' || c == u'^';
}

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
        word.raw += c;
        word.raw += escaped;
        word.resolved += escaped;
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
    word.append(c);
    ++m_index;
    if (isPatternCharacter(c) || (c == u'=' && word.raw.size() == 1))
        word.dynamic = true; // a glob, a brace expansion or "=command"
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
            part.raw += c;
            if (m_index + 1 == m_text.size()) {
                ++m_index;
                fail(Failure::malformed);
                return;
            }
            const QChar escaped = m_text[m_index + 1];
            m_index += 2;
            part.raw += escaped;
            if (escaped == u'\n')
                continue;
            if (!isEscapableInDoubleQuotes(escaped))
                part.resolved += c;
            part.resolved += escaped;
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
            if (const std::optional<char32_t> value = decodeANSICEscape())
                part.resolved += QString::fromUcs4(&*value, 1);
            part.raw += m_text.sliced(escapeStart, m_index - escapeStart);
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

    // Consumes up to limit of the digits that qualify; none read is no value.
    const auto digits = [this](qsizetype limit, auto qualifies, int base) -> std::optional<char32_t> {
        const qsizetype start = m_index;
        for (qsizetype count = 0; count < limit && m_index < m_text.size(); ++count) {
            const Scalar digit = scalarAt(m_text, m_index);
            if (!qualifies(digit.value))
                break;
            m_index += digit.length;
        }
        if (m_index == start)
            return std::nullopt;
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
        return digits(3, [](char32_t c) { return c != U'8' && c != U'9' && QChar::isNumber(c); }, 8);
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
            // Arithmetic: "$((" ... "))".
            m_index = next + 1;
            skipBalanced(u'(', u')');
            if (!m_failure) {
                if (isAt(m_index, u')'))
                    ++m_index;
                else
                    fail(Failure::malformed);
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
        if (after == u'{' && !m_failure) {
            // "${x:-$(cmd)}" runs cmd.
            const QStringView inside = source.sliced(2, source.size() - 3);
            if (inside.contains(u"$(") || inside.contains(u'`'))
                parseNested(inside.toString());
        }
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
