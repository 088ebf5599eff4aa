#include "localagent/shell/LocalAgentShellScanner.h"

#include <QtCore/QSet>

#include <utility>

namespace quorell::LocalAgentShellCommand::detail {

namespace {

// Words that may stand where a command name is expected without being one:
// reserved words and the modifiers that come before a command. The closing
// "]]" is an argument of "[[".
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char16_t *word : {u"!", u"[[", u"{", u"}", u"case", u"coproc", u"do", u"done", u"elif", u"else",
                 u"esac", u"fi", u"for", u"foreach", u"function", u"if", u"in", u"nocorrect", u"noglob", u"repeat",
                 u"select", u"then", u"time", u"until", u"while"})
            set.insert(QString::fromUtf16(word));
        return set;
    }();
    return words;
}

// A file descriptor number such as the 2 of "2>".
bool isAllDigits(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const Scalar scalar = scalarAt(text, at);
        if (!QChar::isNumber(scalar.value))
            return false;
        at += scalar.length;
    }
    return true;
}

// "_" or a letter followed by "_", letters and numbers.
bool isName(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype at = 0; at < text.size();) {
        const Scalar scalar = scalarAt(text, at);
        const bool fits =
            scalar.value == U'_' || QChar::isLetter(scalar.value) || (at > 0 && QChar::isNumber(scalar.value));
        if (!fits)
            return false;
        at += scalar.length;
    }
    return true;
}

// NAME=value.
bool isAssignmentWord(QStringView text)
{
    const qsizetype equals = text.indexOf(u'=');
    return equals > 0 && isName(text.first(equals));
}

bool isPatternCharacter(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[' || c == u'{' || c == u'}' || c == u'^';
}

// A "(" right after these begins an array ("a=(1 2)", "a+=(3)") or, after
// a lone "=", zsh's process substitution "=(...)"; after any other word it
// is a pattern's group or its glob qualifiers ("*(e:...:)").
bool continuesIntoGroup(QStringView raw)
{
    if (raw == u"=")
        return false;
    if (raw.endsWith(u"+="))
        return !isName(raw.chopped(2));
    return !(raw.endsWith(u'=') && isName(raw.chopped(1)));
}

bool isRedirectionCharacter(QChar c)
{
    return c == u'<' || c == u'>' || c == u'&' || c == u'|' || c == u'!';
}

// The texts a finished word carries that could be run as commands, in
// order: its value, its quoted parts, what follows its first "=" (and that
// without a leading "!"), and the rest of an option such as "-c..." after
// its first two characters. None empty, none the raw text, each once.
QStringList embeddedCommandStrings(const PendingWord &word)
{
    QStringList candidates;
    if (!word.dynamic)
        candidates.append(word.resolved);
    candidates += word.embedded;
    const QString &text = word.dynamic ? word.raw : word.resolved;
    const qsizetype equals = text.indexOf(u'=');
    if (equals >= 0) {
        const QString value = text.sliced(equals + 1);
        candidates.append(value);
        if (value.startsWith(u'!'))
            candidates.append(value.sliced(1));
    }
    if (text.startsWith(u'-') && text.size() > 1) {
        const qsizetype afterTwo = 1 + scalarAt(text, 1).length;
        if (afterTwo < text.size())
            candidates.append(text.sliced(afterTwo));
    }

    QStringList kept;
    QSet<QString> seen;
    for (const QString &candidate : std::as_const(candidates)) {
        if (candidate.isEmpty() || candidate == word.raw || seen.contains(candidate))
            continue;
        seen.insert(candidate);
        kept.append(candidate);
    }
    return kept;
}

} // namespace

Scalar scalarAt(QStringView text, qsizetype position)
{
    const QChar unit = text[position];
    if (unit.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[position + 1]), 2};
    return {unit.unicode(), 1};
}

void PendingWord::append(QChar character)
{
    raw += character;
    resolved += character;
    if (character == u'/')
        nameStart = raw.size();
    pattern.appendCharacter(character);
}

void PendingWord::appendUnquoted(QChar character)
{
    raw += character;
    resolved += character;
    if (character == u'/')
        nameStart = raw.size();
    if (isPatternCharacter(character) || (character == u'=' && raw.size() == 1))
        dynamic = true; // a glob, a brace expansion or "=command"
    // "=command" runs the command of that name.
    if (character != u'=' || raw.size() > 1)
        pattern.appendUnquoted(character);
}

void PendingWord::appendDecoded(QStringView source, QStringView value)
{
    raw += source;
    resolved += value;
    for (const QChar character : value)
        pattern.appendCharacter(character);
}

void PendingWord::merge(const PendingWord &part)
{
    if (part.nameStart > 0)
        nameStart = raw.size() + part.nameStart;
    raw += part.raw;
    resolved += part.resolved;
    dynamic = dynamic || part.dynamic;
    embedded += part.embedded;
    embedded.append(part.resolved);
    pattern.append(part.pattern);
}

Scanner::Scanner(QStringView text, int depth)
    : m_text(text)
    , m_depth(depth)
{
}

Parse Scanner::run() &&
{
    scan(false);
    if (m_failure == Failure::malformed)
        return Malformed{};
    if (m_failure == Failure::tooDeep)
        return TooDeep{};
    return Words{std::move(m_collected)};
}

void Scanner::scan(bool nested)
{
    std::optional<PendingWord> word;
    while (!m_failure && m_index < m_text.size()) {
        const QChar c = m_text[m_index];
        switch (c.unicode()) {
        case u' ':
        case u'\t':
            finishWord(word);
            ++m_index;
            continue;
        case u'\n':
        case u';':
            finishWord(word);
            ++m_index;
            m_expectCommand = true;
            if (c == u'\n')
                readHereDocumentBody();
            continue;
        case u'&':
            finishWord(word);
            ++m_index;
            if (isAt(m_index, u'>')) {
                // "&>" and "&>>" send both streams to the target.
                readRedirectionOperator();
            } else {
                if (isAt(m_index, u'&') || isAt(m_index, u'|'))
                    ++m_index;
                m_expectCommand = true;
            }
            continue;
        case u'|':
            finishWord(word);
            ++m_index;
            if (isAt(m_index, u'|') || isAt(m_index, u'&'))
                ++m_index;
            m_expectCommand = true;
            continue;
        case u'(':
            if (word && continuesIntoGroup(word->raw)) {
                scanGlobGroup(*word);
                continue;
            }
            finishWord(word);
            ++m_index;
            openLevel();
            m_expectCommand = true;
            continue;
        case u')':
            finishWord(word);
            if (m_caseDepth > 0) {
                // The end of a pattern of a case opened at this level.
                ++m_index;
                m_expectCommand = true;
            } else if (nested) {
                ++m_index;
                return;
            } else {
                fail(Failure::malformed);
            }
            continue;
        case u'<':
        case u'>':
            if (word && !word->dynamic && !word->raw.isEmpty() && isAllDigits(word->raw))
                word.reset(); // the descriptor a redirection applies to
            else
                finishWord(word);
            readRedirectionOperator();
            continue;
        case u'#':
            if (!word) {
                skipComment();
                continue;
            }
            break;
        case u'{':
        case u'}':
            if (!word && isWordBreakAhead()) {
                // A group brace, not a word.
                ++m_index;
                m_expectCommand = true;
                continue;
            }
            break;
        default:
            break;
        }
        if (!word)
            word.emplace();
        scanWordElement(*word);
    }
    finishWord(word);
    if (nested)
        fail(Failure::malformed); // the text ended inside "(...)" or "$(...)"
}

void Scanner::finishWord(std::optional<PendingWord> &pending)
{
    if (!pending)
        return;
    const PendingWord word = std::move(*pending);
    pending.reset();

    bool isCommandPosition = false;
    if (m_pendingRedirectionTarget) {
        m_pendingRedirectionTarget = false;
    } else if (m_expectCommand) {
        if (!word.dynamic && reservedWords().contains(word.resolved)) {
            // Only words where a command may start open or close a case.
            if (word.resolved == u"case")
                ++m_caseDepth;
            else if (word.resolved == u"esac" && m_caseDepth > 0)
                --m_caseDepth;
        } else if (!isAssignmentWord(word.raw)) {
            isCommandPosition = true;
            m_expectCommand = false;
        }
    }

    Word finished;
    finished.raw = word.raw;
    if (!word.dynamic)
        finished.resolved = word.resolved;
    finished.isCommandPosition = isCommandPosition;
    if (word.dynamic && isCommandPosition) {
        finished.namePattern = word.pattern;
        finished.namePattern->finish();
    }
    finished.embeddedCommandStrings = embeddedCommandStrings(word);
    finished.runTimeName = word.raw.sliced(word.nameStart);
    m_collected.append(std::move(finished));

    if (m_heredocPendingStrip) {
        // A delimiter with an expansion in it records no here-document, so
        // the lines that follow are read as commands.
        if (!word.dynamic)
            m_heredoc = Heredoc{word.resolved, *m_heredocPendingStrip, m_collected.size() - 1};
        m_heredocPendingStrip.reset();
    }
}

void Scanner::readRedirectionOperator()
{
    const qsizetype start = m_index;
    while (m_index < m_text.size() && isRedirectionCharacter(m_text[m_index]))
        ++m_index;
    const QStringView op = m_text.sliced(start, m_index - start);
    if (op.startsWith(u"<<") && !op.startsWith(u"<<<")) {
        const bool strip = isAt(m_index, u'-');
        if (strip)
            ++m_index;
        m_heredocPendingStrip = strip;
    }
    m_pendingRedirectionTarget = true;
}

void Scanner::readHereDocumentBody()
{
    if (!m_heredoc)
        return;
    const Heredoc heredoc = std::move(*m_heredoc);
    m_heredoc.reset();

    QString body;
    while (m_index < m_text.size()) {
        const qsizetype lineFeed = m_text.indexOf(u'\n', m_index);
        const qsizetype lineEnd = lineFeed < 0 ? m_text.size() : lineFeed;
        const QStringView line = m_text.sliced(m_index, lineEnd - m_index);
        m_index = lineFeed < 0 ? m_text.size() : lineFeed + 1;
        QStringView compared = line;
        if (heredoc.strip) {
            while (compared.startsWith(u'\t'))
                compared = compared.sliced(1);
        }
        if (compared == heredoc.delimiter)
            break;
        body += line;
        body += u'\n';
    }
    if (!body.isEmpty() && heredoc.wordIndex < m_collected.size())
        m_collected[heredoc.wordIndex].heredocBody = body;
}

void Scanner::skipComment()
{
    const qsizetype lineFeed = m_text.indexOf(u'\n', m_index);
    m_index = lineFeed < 0 ? m_text.size() : lineFeed;
}

void Scanner::openLevel()
{
    if (m_depth >= maximumDepth) {
        fail(Failure::tooDeep);
        return;
    }
    ++m_depth;
    const bool expectCommand = std::exchange(m_expectCommand, true);
    const bool pendingRedirectionTarget = std::exchange(m_pendingRedirectionTarget, false);
    // Cases count per level, so that a pattern's ")" inside "$(...)" does not
    // close the substitution and leave the rest of it to the outer level.
    const int caseDepth = std::exchange(m_caseDepth, 0);
    scan(true);
    m_expectCommand = expectCommand;
    m_pendingRedirectionTarget = pendingRedirectionTarget;
    m_caseDepth = caseDepth;
    --m_depth;
}

void Scanner::parseNested(const QString &text)
{
    if (m_depth >= maximumDepth) {
        fail(Failure::tooDeep);
        return;
    }
    Scanner inner(text, m_depth + 1);
    inner.scan(false);
    if (inner.m_failure)
        fail(*inner.m_failure);
    else
        m_collected += std::move(inner.m_collected);
}

bool Scanner::isWordBreakAhead() const
{
    const qsizetype next = m_index + 1;
    return next >= m_text.size() || isAt(next, u' ') || isAt(next, u'\t') || isAt(next, u'\n') || isAt(next, u';');
}

} // namespace quorell::LocalAgentShellCommand::detail
