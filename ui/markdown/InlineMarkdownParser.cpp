/*
 * Turns inline markdown into plain text, spans over that text and a table from source positions to
 * text positions. One scan from left to right cuts the source into nodes that tile it, and keeps
 * the "*" and "_" runs and the open brackets aside. Pairing doesn't touch the source: it shrinks
 * what a node shows and records a span by its edge nodes. A link settles the emphasis in its label
 * as it closes; the rest waits for the end of the scan. Text positions are worked out last, as
 * shown ranges may shrink until then. Syntax that finds no partner stays visible.
 */
#include "ui/markdown/InlineMarkdownParser.h"

#include "base/text/Whitespace.h"
#include "ui/markdown/InlineParserEntities.h"

#include <QtCore/QChar>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quorell {

namespace inlinemarkdownparser {
namespace {

// Deeper parentheses in a link destination end the attempt, which keeps a
// text full of "](" from being rescanned from every bracket.
constexpr int maximumDestinationDepth = 32;
// The longest name of a named character reference.
constexpr qsizetype maximumEntityNameLength = 32;

// A backslash escapes these characters; before others it stays as text, apart from a line break in
// the scan.
bool isAsciiPunctuation(QChar c)
{
    return QStringView(u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
}

// The value of c as a digit of the base, or -1.
int asciiDigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9' ? u - u'0'
        : u >= u'a' && u <= u'f'             ? u - u'a' + 10
        : u >= u'A' && u <= u'F'             ? u - u'A' + 10
                                             : -1;
    // With base 10, "a" has the value 10 and is refused here; a -1 passes through as it is.
    return value < base ? value : -1;
}

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The code point that ends before position i, or at i; a line's edge counts
// as white space (none).
std::optional<char32_t> codePointBefore(QStringView s, qsizetype i)
{
    if (i <= 0)
        return std::nullopt;
    const QChar low = s.at(i - 1);
    // The halves are joined so that the category is that of the whole character: an emoji beside a
    // run has to count as a symbol.
    if (low.isLowSurrogate() && i >= 2 && s.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(i - 2), low);
    return low.unicode();
}
std::optional<char32_t> codePointAt(QStringView s, qsizetype i)
{
    if (i >= s.size())
        return std::nullopt;
    const QChar high = s.at(i);
    if (high.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, s.at(i + 1));
    return high.unicode();
}

bool isWhitespace(std::optional<char32_t> c)
{
    return !c || text::isWhitespaceOrNewline(*c);
}
bool isPunctuation(std::optional<char32_t> c)
{
    // The edge already counts as white space and must not be punctuation as well.
    if (!c)
        return false;
    switch (QChar::category(*c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    // Symbols count too, so "$" or "+" beside a run bears on its flanking just as "(" does.
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// One piece of the source, in source order; together they tile it. What a
// piece shows is either the source range [shownStart, shownEnd) as written,
// or a replacement (a character reference).
struct Node
{
    qsizetype sourceStart = 0;
    qsizetype sourceEnd = 0;
    // The shown range only shrinks once the node exists: an opener gives up characters at its end,
    // a closer at its start. Equal edges show nothing.
    qsizetype shownStart = 0;
    qsizetype shownEnd = 0;
    std::optional<QString> replacement;
};

// A run of "*" or "_" that can open or close emphasis. Runs are added in source order and their
// entries stay in the vector, so comparing two indexes tells which run comes first.
struct Delimiter
{
    qsizetype node = 0;
    QChar character;
    // Kept apart from the node's shown range, which shrinks as characters are used, because the
    // rule of 3 in processEmphasis goes by the full length.
    qsizetype originalLength = 0;
    bool canOpen = false;
    bool canClose = false;
    // Neighbours among the runs still in play, as indexes; -1 is none.
    qsizetype previous = -1;
    qsizetype next = -1;
};

// A "[" or "![" that waits for its "]". The last one opened is the first one closed.
struct Bracket
{
    qsizetype node = 0;
    bool isImage = false;
    // False once a link has closed inside it: its "]" then still takes it off the stack but makes
    // no link.
    bool isActive = true;
    qsizetype delimiterBottom = -1; // the last delimiter before the bracket
};

// A span's edges: the end of one node and the start of another, read once
// all delimiters are consumed.
struct PendingSpan
{
    InlineSpan::Kind kind;
    qsizetype startNode;
    // True takes the node's end as the edge, false its start. Emphasis goes from its opener's end
    // to its closer's start, while a code span is one node from start to end.
    bool startsAfterNode;
    qsizetype endNode;
    bool endsAfterNode;
    QString href;
};

// What has to follow a "]" to make a link or an image of it; the destination is already decoded.
struct LinkTail
{
    qsizetype end = 0; // after the closing parenthesis
    QString destination;
};

// Good for a single run, as each step builds on the nodes, runs and spans that the one before
// left. It holds just a view, so the source has to outlive it.
class Parser
{
public:
    explicit Parser(QStringView source)
        : m_s(source)
    {
    }

    InlineMarkdown run()
    {
        scan();
        // Emphasis within link labels was settled during the scan; -1 takes all the runs that are
        // left. This has to come before result(), which reads the shrunken ranges.
        processEmphasis(-1);
        return result();
    }

private:
    qsizetype n() const { return m_s.size(); }

    // Makes a node of the text gathered since the last one, if there is some. It must run before
    // another node is added, because addNode moves m_textStart past the new node and the gathered
    // text would be lost.
    void flushText(qsizetype upTo)
    {
        if (upTo > m_textStart)
            addNode(m_textStart, upTo, m_textStart, upTo);
        m_textStart = upTo;
    }
    // Appends a node and returns its index, which stays valid while the vector moves its nodes to
    // grow. The range has to begin where the last node ended, or the nodes no longer tile the
    // source.
    qsizetype addNode(qsizetype start, qsizetype end, qsizetype shownStart, qsizetype shownEnd,
        std::optional<QString> replacement = std::nullopt)
    {
        m_nodes.push_back({.sourceStart = start,
            .sourceEnd = end,
            .shownStart = shownStart,
            .shownEnd = shownEnd,
            .replacement = std::move(replacement)});
        m_textStart = end;
        return static_cast<qsizetype>(m_nodes.size()) - 1;
    }
    Node &node(qsizetype index) { return m_nodes[static_cast<size_t>(index)]; }
    Delimiter &delimiter(qsizetype index) { return m_delimiters[static_cast<size_t>(index)]; }

    void scan()
    {
        qsizetype i = 0;
        while (i < n()) {
            const QChar c = m_s.at(i);
            // Tested first, so that an escaped "*", "[" or backtick doesn't reach the branches
            // below. A backslash at the very end stays text.
            if (c == u'\\' && i + 1 < n() && (isAsciiPunctuation(m_s.at(i + 1)) || m_s.at(i + 1) == u'\n')) {
                // The escaped character (or the hard line break) shows as written.
                flushText(i);
                addNode(i, i + 2, i + 1, i + 2);
                i += 2;
            } else if (c == u'`') {
                i = scanCode(i);
            } else if (c == u'&') {
                i = scanEntity(i);
            } else if (c == u'*' || c == u'_') {
                i = scanDelimiterRun(i);
            } else if (c == u'[' || (c == u'!' && i + 1 < n() && m_s.at(i + 1) == u'[')) {
                const qsizetype length = c == u'!' ? 2 : 1;
                flushText(i);
                // The bracket shows as written for now; closeBracket hides it if a link or an
                // image comes of it.
                const qsizetype opener = addNode(i, i + length, i, i + length);
                m_brackets.push_back(
                    {.node = opener, .isImage = c == u'!', .isActive = true, .delimiterBottom = m_lastDelimiter});
                i += length;
            } else if (c == u']') {
                i = closeBracket(i);
            } else {
                ++i;
            }
        }
        flushText(n());
    }

    // Reads a code span in one go, so nothing inside it is taken for an escape, a delimiter or a
    // bracket.
    qsizetype scanCode(qsizetype i)
    {
        const BacktickRun run = backtickRunAt(m_s, i);
        // Without a closing run the backticks stay in the gathered text. The whole run is skipped,
        // or a shorter one would be tried from within it.
        if (run.closing < 0)
            return i + run.length;
        const qsizetype runEnd = i + run.length;
        const qsizetype close = run.closing;
        qsizetype contentStart = runEnd;
        qsizetype contentEnd = close;
        const QStringView content = m_s.mid(contentStart, contentEnd - contentStart);
        const bool allSpaces = std::all_of(content.begin(), content.end(), [](QChar c) { return c == u' '; });
        // One space comes off each side, which lets code begin or end with a backtick: "`` `a` ``"
        // shows "`a`". Content of nothing but spaces is kept whole.
        if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !allSpaces) {
            ++contentStart;
            --contentEnd;
        }
        flushText(i);
        const qsizetype code = addNode(i, close + run.length, contentStart, contentEnd);
        m_spans.push_back({.kind = InlineSpan::Kind::code,
            .startNode = code,
            .startsAfterNode = false,
            .endNode = code,
            .endsAfterNode = true,
            .href = {}});
        return close + run.length;
    }

    // A character reference at i: its text and the position after its ";".
    std::optional<std::pair<QString, qsizetype>> entityAt(qsizetype i) const
    {
        qsizetype j = i + 1;
        if (j < n() && m_s.at(j) == u'#') {
            ++j;
            const bool hex = j < n() && (m_s.at(j) == u'x' || m_s.at(j) == u'X');
            if (hex)
                ++j;
            const qsizetype digitsStart = j;
            char32_t value = 0;
            // The limit keeps the value from overflowing; one more digit fails the test for ";"
            // below.
            const qsizetype maximumDigits = hex ? 6 : 7;
            const int base = hex ? 16 : 10;
            while (j < n() && j - digitsStart < maximumDigits && asciiDigitValue(m_s.at(j), base) >= 0) {
                // For "&#x41;" the value goes 0, 4, 65, which is "A".
                value = value * static_cast<char32_t>(base) + static_cast<char32_t>(asciiDigitValue(m_s.at(j), base));
                ++j;
            }
            if (j == digitsStart || j >= n() || m_s.at(j) != u';')
                return std::nullopt;
            // Zero, surrogates and values past the last code point become the replacement
            // character.
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                value = 0xFFFD;
            return std::pair(QString::fromUcs4(&value, 1), j + 1);
        }
        while (j < n() && isAsciiAlphanumeric(m_s.at(j)) && j - i <= maximumEntityNameLength)
            ++j;
        // "&;" and the "&" of "AT&T" end here and stay text.
        if (j == i + 1 || j >= n() || m_s.at(j) != u';')
            return std::nullopt;
        const std::optional<QString> text = namedCharacterReference(m_s.mid(i + 1, j - i - 1));
        if (!text)
            return std::nullopt;
        return std::pair(*text, j + 1);
    }

    qsizetype scanEntity(qsizetype i)
    {
        const auto entity = entityAt(i);
        if (!entity)
            return i + 1;
        flushText(i);
        // The replacement isn't scanned again, so the "*" from "&#42;" can't open emphasis.
        addNode(i, entity->second, i, i, entity->first);
        return entity->second;
    }

    // Takes the whole run and decides from the characters on either side whether it can open or
    // close emphasis. A run that can do neither gets a node but no delimiter, and so stays text.
    qsizetype scanDelimiterRun(qsizetype i)
    {
        const QChar c = m_s.at(i);
        qsizetype end = i;
        while (end < n() && m_s.at(end) == c)
            ++end;
        const auto before = codePointBefore(m_s, i);
        const auto after = codePointAt(m_s, end);
        // In "a *b" the space before and the "b" after make the run left-flanking only: it can
        // open but not close.
        const bool leftFlanking =
            !isWhitespace(after) && (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
        const bool rightFlanking =
            !isWhitespace(before) && (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
        // An underscore between letters flanks both ways with no punctuation beside it and can do
        // neither, so "snake_case" stays whole. A "*" in its place could do both.
        const bool canOpen = c == u'*' ? leftFlanking : leftFlanking && (!rightFlanking || isPunctuation(before));
        const bool canClose = c == u'*' ? rightFlanking : rightFlanking && (!leftFlanking || isPunctuation(after));
        flushText(i);
        const qsizetype run = addNode(i, end, i, end);
        if (canOpen || canClose) {
            m_delimiters.push_back({.node = run,
                .character = c,
                .originalLength = end - i,
                .canOpen = canOpen,
                .canClose = canClose,
                .previous = m_lastDelimiter,
                .next = -1});
            const qsizetype added = static_cast<qsizetype>(m_delimiters.size()) - 1;
            if (m_lastDelimiter >= 0)
                delimiter(m_lastDelimiter).next = added;
            m_lastDelimiter = added;
        }
        return end;
    }

    // Unlinks a run but leaves its entry in the vector with its own links intact. Indexes stay
    // valid, and a loop can still step on from a run it has just removed.
    void removeDelimiter(qsizetype index)
    {
        Delimiter &d = delimiter(index);
        if (d.previous >= 0)
            delimiter(d.previous).next = d.next;
        if (d.next >= 0)
            delimiter(d.next).previous = d.previous;
        else
            m_lastDelimiter = d.previous;
    }

    // Pairs the "*" and "_" runs above bottom into emphasis, the innermost
    // closers first, and drops those runs from the stack.
    void processEmphasis(qsizetype bottom)
    {
        // Per character, length modulo 3 and whether the closer can open: the
        // delimiter below which no opener was found before, so that no
        // search walks the same openers twice.
        std::array<std::array<std::array<qsizetype, 2>, 3>, 2> openersBottom{};
        for (auto &byCharacter : openersBottom)
            for (auto &byLength : byCharacter)
                byLength.fill(bottom);
        // The bottom run is still linked here: brackets closed earlier inside this one removed
        // only runs above their own bottom, which is the same or higher.
        qsizetype current = bottom >= 0 ? delimiter(bottom).next : firstDelimiter();
        while (current >= 0) {
            // References hold throughout the pairing, as it adds no delimiters or nodes.
            Delimiter &closer = delimiter(current);
            if (!closer.canClose) {
                current = closer.next;
                continue;
            }
            qsizetype &searchBottom =
                openersBottom[closer.character == u'*' ? 0 : 1][closer.originalLength % 3][closer.canOpen ? 1 : 0];
            qsizetype opener = closer.previous;
            while (opener > bottom && opener > searchBottom) {
                const Delimiter &candidate = delimiter(opener);
                // If the closer can also open or the opener also close, lengths that add up to a
                // multiple of 3 don't pair unless both are multiples. In "*a**b*" the middle run
                // thus finds no opener (1 + 2), and the outer two put emphasis on "a**b".
                const bool oddMatch = (closer.canOpen || candidate.canClose)
                    && (candidate.originalLength + closer.originalLength) % 3 == 0
                    && !(candidate.originalLength % 3 == 0 && closer.originalLength % 3 == 0);
                if (candidate.character == closer.character && candidate.canOpen && !oddMatch)
                    break;
                opener = candidate.previous;
            }
            if (opener <= bottom || opener <= searchBottom) {
                // Later closers of the same kind stop at this mark. The failed run itself lies
                // above it and can still be their opener.
                searchBottom = closer.previous;
                const qsizetype next = closer.next;
                // A run that can't open is of no more use; one that can waits for a closer further
                // on.
                if (!closer.canOpen)
                    removeDelimiter(current);
                current = next;
                continue;
            }
            Node &openerNode = node(delimiter(opener).node);
            Node &closerNode = node(closer.node);
            // Two characters on both sides make strong, otherwise one makes emphasis. "***a***"
            // gives strong first, then emphasis over the same "a" from the one left on each side.
            const qsizetype used =
                openerNode.shownEnd - openerNode.shownStart >= 2 && closerNode.shownEnd - closerNode.shownStart >= 2
                ? 2
                : 1;
            // Characters are used up from the side nearest the text, so a surplus shows outside
            // the span: "**a*" shows "*a" with just the "a" emphasised.
            openerNode.shownEnd -= used;
            closerNode.shownStart += used;
            m_spans.push_back({.kind = used == 2 ? InlineSpan::Kind::strong : InlineSpan::Kind::emphasis,
                .startNode = delimiter(opener).node,
                .startsAfterNode = true,
                .endNode = closer.node,
                .endsAfterNode = false,
                .href = {}});
            // Runs in between could only pair across the new span's edge, so they are dropped, and
            // what they still show stays text.
            for (qsizetype between = closer.previous; between != opener; between = delimiter(between).previous)
                removeDelimiter(between);
            delimiter(opener).next = current;
            closer.previous = opener;
            if (openerNode.shownEnd == openerNode.shownStart)
                removeDelimiter(opener);
            // A closer with characters left stays current and looks for an opener again.
            if (closerNode.shownEnd == closerNode.shownStart) {
                const qsizetype next = closer.next;
                removeDelimiter(current);
                current = next;
            }
        }
        // Dropping the rest keeps runs outside a link's label from pairing with runs inside it.
        while (m_lastDelimiter > bottom)
            removeDelimiter(m_lastDelimiter);
    }

    // Walks back from the last run, the one end that is kept; -1 when no run is left.
    qsizetype firstDelimiter() const
    {
        qsizetype first = m_lastDelimiter;
        while (first >= 0 && m_delimiters[static_cast<size_t>(first)].previous >= 0)
            first = m_delimiters[static_cast<size_t>(first)].previous;
        return first;
    }

    qsizetype skipWhitespace(qsizetype i) const
    {
        while (i < n() && text::isWhitespaceOrNewline(m_s.at(i).unicode()))
            ++i;
        return i;
    }

    // "(" destination, optional title, ")" from the "(" at i; absent when
    // malformed. The title is read and dropped: nothing shows it.
    std::optional<LinkTail> linkTail(qsizetype i) const
    {
        if (i >= n() || m_s.at(i) != u'(')
            return std::nullopt;
        const qsizetype destinationStart = skipWhitespace(i + 1);
        qsizetype j = destinationStart;
        int depth = 0;
        while (j < n()) {
            const QChar c = m_s.at(j);
            // An escaped parenthesis is stepped over and doesn't count towards the depth.
            if (c == u'\\' && j + 1 < n() && isAsciiPunctuation(m_s.at(j + 1))) {
                j += 2;
                continue;
            }
            // The destination may be empty: "[a]()" makes a link with an empty href.
            if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
                break;
            if (c == u'(' && ++depth > maximumDestinationDepth)
                return std::nullopt;
            // The link's own ")" is met at depth 0 and leaves -1 behind, so a depth above 0 after
            // the loop means an unclosed parenthesis. "(a(b)c)" has the destination "a(b)c".
            if (c == u')' && depth-- == 0)
                break;
            ++j;
        }
        if (depth > 0)
            return std::nullopt;
        const qsizetype destinationEnd = j;
        qsizetype k = skipWhitespace(j);
        if (k > j && k < n() && (m_s.at(k) == u'"' || m_s.at(k) == u'\'' || m_s.at(k) == u'(')) {
            const QChar closing = m_s.at(k) == u'(' ? u')' : m_s.at(k);
            qsizetype t = k + 1;
            while (t < n() && m_s.at(t) != closing) {
                if (closing == u')' && m_s.at(t) == u'(')
                    return std::nullopt;
                // An escape takes the next character with it, so a title can hold its own closing
                // mark.
                t += m_s.at(t) == u'\\' && t + 1 < n() ? 2 : 1;
            }
            if (t >= n())
                return std::nullopt;
            k = skipWhitespace(t + 1);
        }
        if (k >= n() || m_s.at(k) != u')')
            return std::nullopt;
        return LinkTail{.end = k + 1, .destination = decoded(destinationStart, destinationEnd)};
    }

    // Source text with its backslash escapes and character references resolved.
    QString decoded(qsizetype start, qsizetype end) const
    {
        QString result;
        result.reserve(end - start);
        qsizetype i = start;
        while (i < end) {
            const QChar c = m_s.at(i);
            if (c == u'\\' && i + 1 < end && isAsciiPunctuation(m_s.at(i + 1))) {
                result += m_s.at(i + 1);
                i += 2;
            } else if (const auto entity = c == u'&' ? entityAt(i) : std::nullopt; entity && entity->second <= end) {
                // The reference has to end within the range: "a&amp;b" becomes "a&b", and an "&"
                // that starts none is kept.
                result += entity->first;
                i = entity->second;
            } else {
                result += c;
                ++i;
            }
        }
        return result;
    }

    // Tries to make a link or an image of this "]" and the nearest open bracket. On an early
    // return the "]" stays text and the scan goes on right behind it, so what follows is read as
    // ordinary source.
    qsizetype closeBracket(qsizetype i)
    {
        flushText(i);
        if (m_brackets.empty())
            return i + 1;
        const Bracket opener = m_brackets.back();
        // Taken off whatever comes of it, so the next "]" meets the bracket further out.
        m_brackets.pop_back();
        if (!opener.isActive)
            return i + 1;
        const std::optional<LinkTail> tail = linkTail(i + 1);
        if (!tail)
            return i + 1;
        // Covers the "]" and the whole tail, and shows nothing.
        const qsizetype closer = addNode(i, tail->end, i, i);
        // Pairs just the runs inside the label, before a run further on could reach into it.
        processEmphasis(opener.delimiterBottom);
        // Hides the "[" or "![". An image leaves its label as text, without a span.
        node(opener.node).shownEnd = node(opener.node).shownStart;
        if (!opener.isImage) {
            m_spans.push_back({.kind = InlineSpan::Kind::link,
                .startNode = opener.node,
                .startsAfterNode = true,
                .endNode = closer,
                .endsAfterNode = false,
                .href = tail->destination});
            // No link inside a link: the brackets that are still open can't
            // make one any more.
            for (auto it = m_brackets.rbegin(); it != m_brackets.rend(); ++it) {
                if (it->isImage)
                    continue;
                // Link brackets further out were switched off together with this one.
                if (!it->isActive)
                    break;
                it->isActive = false;
            }
        }
        return tail->end;
    }

    // Joins what the nodes show and notes where each starts and ends in the text, then turns the
    // pending spans into positions. Spans keep the order they were recorded in, not that of the
    // text, and can be empty, as for "[](x)".
    InlineMarkdown result() const
    {
        InlineMarkdown parsed;
        std::vector<qsizetype> starts;
        std::vector<qsizetype> ends;
        starts.reserve(m_nodes.size());
        ends.reserve(m_nodes.size());
        parsed.textOffsets.reserve(n() + 1);
        for (const Node &piece : m_nodes) {
            const qsizetype start = parsed.text.size();
            if (piece.replacement)
                parsed.text += *piece.replacement;
            else
                parsed.text += m_s.mid(piece.shownStart, piece.shownEnd - piece.shownStart);
            const qsizetype end = parsed.text.size();
            // Each source position gets one entry. Hidden characters map to the start of what
            // their node shows, or to its end if they stand behind it: "*a*" gives the text "a"
            // and the offsets 0, 0, 1, 1.
            for (qsizetype j = piece.sourceStart; j < piece.sourceEnd; ++j) {
                if (piece.replacement)
                    parsed.textOffsets.append(j == piece.sourceStart ? start : end);
                else
                    parsed.textOffsets.append(j < piece.shownStart ? start
                            : j < piece.shownEnd                   ? start + (j - piece.shownStart)
                                                                   : end);
            }
            starts.push_back(start);
            ends.push_back(end);
        }
        // The end of the source needs an entry too, as a range may end there.
        parsed.textOffsets.append(parsed.text.size());
        for (const PendingSpan &span : m_spans) {
            const auto edge = [&](qsizetype nodeIndex, bool after) {
                return after ? ends[static_cast<size_t>(nodeIndex)] : starts[static_cast<size_t>(nodeIndex)];
            };
            parsed.spans.append({.kind = span.kind,
                .start = edge(span.startNode, span.startsAfterNode),
                .end = edge(span.endNode, span.endsAfterNode),
                .href = span.href});
        }
        return parsed;
    }

    QStringView m_s;
    // Where the text that isn't in a node yet begins.
    qsizetype m_textStart = 0;
    std::vector<Node> m_nodes;
    std::vector<Delimiter> m_delimiters;
    // The end of the list of runs in play, or -1; it need not be the last entry of the vector.
    qsizetype m_lastDelimiter = -1;
    std::vector<Bracket> m_brackets;
    std::vector<PendingSpan> m_spans;
};

} // namespace
} // namespace inlinemarkdownparser

// The search starts behind the run, so the run can't match itself; closing is -1 when it finds
// nothing. scanCode calls this on a backtick, so the length is at least 1 and the scan moves on.
BacktickRun backtickRunAt(QStringView text, qsizetype i)
{
    qsizetype end = i;
    while (end < text.size() && text.at(end) == u'`')
        ++end;
    return {.length = end - i, .closing = text.indexOf(text.mid(i, end - i), end)};
}

InlineMarkdown parseInlineMarkdown(QStringView markdown)
{
    return inlinemarkdownparser::Parser(markdown).run();
}

} // namespace quorell
