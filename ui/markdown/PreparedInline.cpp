/*
 * Rewrites one inline markdown source into a readable plain text and an escaped markdown text,
 * with ranges over the first and a map from its positions into the second. `prepareInline` copies
 * code spans as they are and sends the text between them through a fixed chain: images described,
 * autolinks unwrapped, tags and "~~" pairs removed, HTML escaped, bare addresses linked. Removal
 * works on a linked list over unmoved characters, and the last two steps record offsets, so the
 * positions of each step can be carried into the next. Link filtering stands apart: it works on
 * formats that already exist and strips anchors whose scheme is not allowed.
 */
#include "ui/markdown/PreparedInline.h"

#include "base/text/SafeRegex.h"
#include "base/text/Whitespace.h"
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/InlineMarkdownParser.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorell {

namespace preparedinline {
namespace {

// A stretch of the source; a code segment includes its backticks, so all segments joined give the
// source again.
struct Segment
{
    QString text;
    bool isCode = false;
};

// Code spans are cut out first so that nothing inside them is touched.
QList<Segment> inlineSegments(const QString &source)
{
    QList<Segment> segments;
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < source.size()) {
        if (source.at(i) != u'`') {
            ++i;
            continue;
        }
        const BacktickRun run = backtickRunAt(source, i);
        if (run.closing < 0) {
            // An unclosed run is skipped as a whole and stays part of the plain text around it,
            // since `plainStart` does not move.
            i += run.length;
            continue;
        }
        if (i > plainStart)
            segments.append({.text = source.mid(plainStart, i - plainStart), .isCode = false});
        const qsizetype codeEnd = run.closing + run.length;
        // For "a `b` c" the run opens at 2 and closes at 4, so the segments are "a ", "`b`" and "
        // c".
        segments.append({.text = source.mid(i, codeEnd - i), .isCode = true});
        i = codeEnd;
        plainStart = i;
    }
    // An empty source still yields one empty plain segment, while a source that ends in code gets
    // no empty one after it.
    if (plainStart < source.size() || segments.isEmpty())
        segments.append({.text = source.mid(plainStart), .isCode = false});
    return segments;
}

// For each position, the first position at or after it that holds `c`
// (text.size() when none): keeps every look-ahead of the image scan O(1).
std::vector<qsizetype> nextOccurrences(QStringView text, QChar c)
{
    // The extra entry at text.size() lets callers look up the position just past the last
    // character. For "a]b" and ']' the result is 1, 1, 3, 3.
    std::vector<qsizetype> next(static_cast<size_t>(text.size()) + 1, text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        next[static_cast<size_t>(i)] = text.at(i) == c ? i : next[static_cast<size_t>(i) + 1];
    return next;
}

// The destination before a quoted title, when there is text before it.
QString sourceWithoutTitle(const QString &destination)
{
    // `a.png "Cat"` gives "a.png"; a destination that starts with its quote has nothing before it
    // and is kept whole.
    const auto quote =
        std::find_if(destination.cbegin(), destination.cend(), [](QChar c) { return c == u'"' || c == u'\''; });
    if (quote == destination.cend())
        return destination;
    const QString before = text::trimWhitespaceAndNewlines(QStringView(destination).left(quote - destination.cbegin()));
    return before.isEmpty() ? destination : before;
}

// A blank destination gives no description, which tells the caller to leave the markup as text.
std::optional<QString> imageDescription(QStringView alt, QStringView destination)
{
    const QString trimmedDestination = text::trimWhitespaceAndNewlines(destination);
    if (trimmedDestination.isEmpty())
        return std::nullopt;
    const QString source = sourceWithoutTitle(trimmedDestination);
    const QString trimmedAlt = text::trimWhitespaceAndNewlines(alt);
    if (trimmedAlt.isEmpty())
        return QStringLiteral("Image attachment \u2014 ") + source;
    return QStringLiteral("Image: ") + trimmedAlt + QStringLiteral(" \u2014 ") + source;
}

// A blank label falls back to the alt text, so "![cat][]" and "![cat]" both read "Image: cat —
// reference cat". With both blank there is no description.
std::optional<QString> referenceImageDescription(QStringView alt, QStringView label)
{
    const QString trimmedAlt = text::trimWhitespaceAndNewlines(alt);
    const QString trimmedLabel = text::trimWhitespaceAndNewlines(label);
    const QString reference = trimmedLabel.isEmpty() ? trimmedAlt : trimmedLabel;
    if (reference.isEmpty())
        return std::nullopt;
    if (trimmedAlt.isEmpty())
        return QStringLiteral("Image attachment \u2014 reference ") + reference;
    return QStringLiteral("Image: ") + trimmedAlt + QStringLiteral(" \u2014 reference ") + reference;
}

QString describeInlineImages(const QString &text)
{
    if (!text.contains(u"!["))
        return text;
    const std::vector<qsizetype> nextClosingBracket = nextOccurrences(text, u']');
    const std::vector<qsizetype> nextClosingParen = nextOccurrences(text, u')');
    const auto at = [&](const std::vector<qsizetype> &next, qsizetype i) { return next[static_cast<size_t>(i)]; };
    const qsizetype n = text.size();
    const QStringView view(text);
    QString result;
    result.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i) != u'!' || i + 1 >= n || text.at(i + 1) != u'[') {
            result += text.at(i++);
            continue;
        }
        // At most n, which the tables still cover; the same holds for after + 1 below.
        const qsizetype altStart = i + 2;
        const qsizetype altEnd = at(nextClosingBracket, altStart);
        if (altEnd >= n) {
            result += text.at(i++);
            continue;
        }
        const QStringView alt = view.mid(altStart, altEnd - altStart);
        std::optional<QString> description;
        qsizetype resume = altEnd + 1;
        const qsizetype after = altEnd + 1;
        // For "![a](b.png)" altEnd is 3, the parenthesis closes at 10 and the scan resumes at 11.
        // If the second part never closes, the last branch describes the alt text alone and the
        // rest stays as text.
        if (after < n && text.at(after) == u'(' && at(nextClosingParen, after + 1) < n) {
            const qsizetype close = at(nextClosingParen, after + 1);
            description = imageDescription(alt, view.mid(after + 1, close - after - 1));
            resume = close + 1;
        } else if (after < n && text.at(after) == u'[' && at(nextClosingBracket, after + 1) < n) {
            const qsizetype close = at(nextClosingBracket, after + 1);
            description = referenceImageDescription(alt, view.mid(after + 1, close - after - 1));
            resume = close + 1;
        } else {
            description = referenceImageDescription(alt, {});
        }
        if (!description) {
            // Just the "!" is written before the scan goes on, so an image that starts further
            // inside the rejected markup is still found.
            result += text.at(i++);
            continue;
        }
        result += *description;
        i = resume;
    }
    return result;
}

// Has to run before `escapeHTML`, which would turn the angle brackets into entities. The address
// left behind is bare, so `linkBareURLs` can wrap it later. If the replacement yields no value,
// the text stays as it was.
QString unwrapAutolinks(const QString &text)
{
    static const QRegularExpression autolink(QStringLiteral("<((?:https?://)[^\\s<>]+)>"),
        QRegularExpression::UseUnicodePropertiesOption);
    return text::replacedMatches(autolink, text, [](const QRegularExpressionMatch &match) {
        return match.captured(1);
    }).value_or(text);
}

// The text of a plain segment while tags and "~~" pairs are taken out of it:
// characters are never moved, only marked removed, so a range recorded by an
// earlier pass keeps covering exactly those of its characters still there.
// Node n (the text's size) stands for the end.
class RemovableText
{
public:
    explicit RemovableText(const QString &text)
        : m_text(text)
        , m_next(static_cast<size_t>(text.size()) + 1)
        , m_previous(static_cast<size_t>(text.size()) + 1)
        , m_removed(static_cast<size_t>(text.size()) + 1, false)
    {
        // Node 0 gets -1 as its predecessor, which marks the start of the list. The successor of
        // the end node is never followed, because the walks stop at the end.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            m_next[static_cast<size_t>(i)] = i + 1;
            m_previous[static_cast<size_t>(i)] = i - 1;
        }
    }

    qsizetype first() const { return m_head; }
    qsizetype end() const { return m_text.size(); }

    // The node count nodes after x (the end at most).
    qsizetype advance(qsizetype x, qsizetype count) const
    {
        for (; count > 0 && x != end(); --count)
            x = next(x);
        return x;
    }

    // The node up to count nodes before x (the first at most).
    qsizetype back(qsizetype x, qsizetype count) const
    {
        for (; count > 0 && previous(x) >= 0; --count)
            x = previous(x);
        return x;
    }

    // The first node at or after from where word starts, or -1.
    qsizetype find(qsizetype from, QStringView word) const
    {
        // `from` must be a node still in the list, or the end: a removed node keeps its old links
        // and would lead the search through removed characters.
        for (qsizetype x = from; x != end(); x = next(x)) {
            if (startsAt(x, word))
                return x;
        }
        return -1;
    }

    // Removes count nodes from x on; returns the node after them.
    qsizetype remove(qsizetype x, qsizetype count)
    {
        const qsizetype before = previous(x);
        // Found before any link changes. If fewer than `count` nodes are left, the removal stops
        // at the end node.
        const qsizetype after = advance(x, count);
        for (qsizetype y = x; y != after; y = next(y))
            m_removed[static_cast<size_t>(y)] = true;
        // Links are changed just around the gap, so a removal costs no more than the nodes it
        // takes out. The end node has a predecessor too, which lets `back` start from it.
        m_previous[static_cast<size_t>(after)] = before;
        if (before >= 0)
            m_next[static_cast<size_t>(before)] = after;
        else
            m_head = after;
        return after;
    }

    // The characters still there, and where each node now lies (a removed
    // node lies where the next remaining one does).
    QString remainingText() const
    {
        QString result;
        result.reserve(m_text.size());
        for (qsizetype x = m_head; x != end(); x = next(x))
            result += m_text.at(x);
        return result;
    }
    std::vector<qsizetype> positions() const
    {
        std::vector<qsizetype> result(static_cast<size_t>(end()) + 1);
        qsizetype position = 0;
        for (qsizetype x = 0; x <= end(); ++x) {
            result[static_cast<size_t>(x)] = position;
            // A removed node does not advance the position. For "<u>a</u>" node 3, the "a", lies
            // at 0 and node 4, where the closing tag began, at 1, so the recorded pair becomes [0,
            // 1).
            if (x < end() && !m_removed[static_cast<size_t>(x)])
                ++position;
        }
        return result;
    }

private:
    qsizetype next(qsizetype x) const { return m_next[static_cast<size_t>(x)]; }
    qsizetype previous(qsizetype x) const { return m_previous[static_cast<size_t>(x)]; }

    bool startsAt(qsizetype x, QStringView word) const
    {
        for (const QChar c : word) {
            if (x == end() || m_text.at(x) != c)
                return false;
            x = next(x);
        }
        return true;
    }

    // Never changed after construction; a node is an index into it, so comparing two nodes also
    // compares their order in the text.
    QString m_text;
    std::vector<qsizetype> m_next;
    std::vector<qsizetype> m_previous;
    std::vector<bool> m_removed;
    qsizetype m_head = 0;
};

// A recorded pair, as the nodes of its first inner character and of the
// closing delimiter: both ends follow later removals.
struct NodeRange
{
    qsizetype first = 0;
    qsizetype end = 0;
};

// Takes out each opening delimiter and the first closing one after it, as if
// searching the whole text anew each time. Only the places where a removal
// joined two pieces can hold a new delimiter, so each search restarts just
// before them and the whole pass stays linear.
QList<NodeRange> extractDelimitedRanges(RemovableText &text, QStringView open, QStringView close)
{
    QList<NodeRange> pairs;
    qsizetype openFrom = text.first();
    qsizetype closeFrom = openFrom;
    for (;;) {
        const qsizetype opening = text.find(openFrom, open);
        // With no closing delimiter left for this opening, a later opening has none either, so the
        // pass ends and the unmatched markup stays as text.
        if (opening < 0)
            break;
        const qsizetype inner = text.advance(opening, open.size());
        // The closing delimiter must start after the opening one, even when `closeFrom` lies
        // earlier. This matters for "~~", where both look the same.
        const qsizetype closing = text.find(std::max(inner, closeFrom), close);
        if (closing < 0)
            break;
        pairs.append({.first = inner, .end = closing});
        // The closing delimiter goes first. For an empty pair such as "<u></u>" the opposite order
        // would return the closing tag's first node as `afterOpening`, and that node would then be
        // removed.
        const qsizetype afterClosing = text.remove(closing, close.size());
        const qsizetype afterOpening = text.remove(opening, open.size());
        // Both restart points are taken after both removals, so they are nodes still in the list.
        // Stepping back one less than the delimiter's length is enough to catch one that spans the
        // join.
        closeFrom = text.back(afterClosing, close.size() - 1);
        openFrom = text.back(afterOpening, open.size() - 1);
    }
    return pairs;
}

// Tags match literally and case-sensitively: "<U>" or "<u >" is no tag.
QList<NodeRange> extractTagRanges(RemovableText &text, const QString &name)
{
    return extractDelimitedRanges(text, QString(u'<' + name + u'>'), QString(QStringLiteral("</") + name + u'>'));
}

// A text being rewritten with, for each character of the text it came from,
// where that character's rewrite starts.
struct MappedText
{
    QString text;
    QList<qsizetype> offsets;

    void copy(QChar c)
    {
        offsets.append(text.size());
        text += c;
    }
    void replace(QStringView replacement)
    {
        offsets.append(text.size());
        text += replacement;
    }
    // Adds no offset, because inserted text stems from no source character.
    void insert(QStringView inserted) { text += inserted; }
    // Adds the entry for the end position, then moves the content out, so it is called once and
    // last.
    MappedText finished()
    {
        offsets.append(text.size());
        return std::move(*this);
    }
};

// Checks the shape of what stands between "&" and ";", not whether the name is a known entity:
// "amp", "#38" and "#x26" pass, "#x" and "a" do not.
bool isEntityBody(QStringView body)
{
    if (body.isEmpty())
        return false;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isHex = [&](QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    // Tested before the plain "#" form, whose digit check would reject the "x".
    if (body.startsWith(u"#x"))
        return body.size() > 2 && std::all_of(body.begin() + 2, body.end(), isHex);
    if (body.startsWith(u'#'))
        return body.size() > 1 && std::all_of(body.begin() + 1, body.end(), isDigit);
    return body.size() >= 2 && isLetter(body.front())
        && std::all_of(body.begin() + 1, body.end(), [&](QChar c) { return isLetter(c) || isDigit(c); });
}

// "a<b" becomes "a&lt;b" with the offsets 0, 1, 5 and 6, the last one for the end.
MappedText escapeHTML(const QString &text)
{
    const std::vector<qsizetype> nextSemicolon = nextOccurrences(text, u';');
    MappedText result;
    result.text.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'<') {
            result.replace(u"&lt;");
        } else if (c == u'>') {
            result.replace(u"&gt;");
        } else if (c == u'&') {
            const qsizetype semicolon = nextSemicolon[static_cast<size_t>(i)];
            if (semicolon < text.size() && isEntityBody(QStringView(text).mid(i + 1, semicolon - i - 1))) {
                // An existing entity is copied character by character, so that its "&" is not
                // escaped twice. The loop already leaves i behind the semicolon, hence the
                // `continue` past the increment.
                for (; i <= semicolon; ++i)
                    result.copy(text.at(i));
                continue;
            }
            result.replace(u"&amp;");
        } else {
            result.copy(c);
        }
        ++i;
    }
    return result.finished();
}

MappedText linkBareURLs(const QString &text)
{
    static const QRegularExpression bareURL(QStringLiteral("(?<!\\]\\()\\bhttps?://[^\\s<>]+"),
        QRegularExpression::UseUnicodePropertiesOption);
    MappedText result;
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype end) {
        for (; copied < end; ++copied)
            result.copy(text.at(copied));
    };
    // A search that yields no value counts as one without matches: the text is then copied
    // unchanged.
    const auto matches = text.contains(u"http") ? text::allMatches(bareURL, text) : std::nullopt;
    for (const QRegularExpressionMatch &match : matches.value_or(QList<QRegularExpressionMatch>{})) {
        const QStringView address = QStringView(text).mid(match.capturedStart(), match.capturedLength());
        // An address that runs on into "](" is the visible text of a markdown
        // link: wrapping it again would break that link.
        if (address.contains(u"]("))
            continue;
        copyUpTo(match.capturedStart());
        result.insert(u"[");
        // The visible text is copied and so gets offsets, while the destination is inserted
        // without any: positions in the address map into the visible part.
        copyUpTo(match.capturedEnd());
        result.insert(u"](");
        result.insert(address);
        result.insert(u")");
    }
    copyUpTo(text.size());
    return result.finished();
}

// A word character or slash before "@" or "#" rules a token out, so "a@b" has none while "@b" is
// one. That condition does not apply to "$" names such as "$HOME" or "${HOME}".
QList<InlineRange> findSpecialTokens(const QString &text)
{
    static const QRegularExpression token(
        QStringLiteral("(?<![\\w/])[@#][$A-Za-z0-9_][-A-Za-z0-9_]*|\\$\\{?[A-Za-z_][A-Za-z0-9_]*\\}?"),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<InlineRange> ranges;
    for (const QRegularExpressionMatch &match :
        text::allMatches(token, text).value_or(QList<QRegularExpressionMatch>{}))
        ranges.append({.start = match.capturedStart(), .end = match.capturedEnd()});
    return ranges;
}

} // namespace
} // namespace preparedinline

PreparedInline prepareInline(const QString &source)
{
    using namespace preparedinline;
    PreparedInline prepared;
    // Same order as the `pairs` array below; the two are matched by index.
    QList<InlineRange> *const pairLists[] = {&prepared.underlinedRanges, &prepared.superscriptRanges,
        &prepared.subscriptRanges, &prepared.keyboardRanges, &prepared.struckRanges};
    for (const Segment &segment : inlineSegments(source)) {
        const qsizetype plainOffset = prepared.plainText.size();
        const qsizetype markdownOffset = prepared.markdown.size();
        if (segment.isCode) {
            // Code is identical in both texts, backticks included, so its positions map one to
            // one.
            for (qsizetype i = 0; i < segment.text.size(); ++i)
                prepared.markdownOffsets.append(markdownOffset + i);
            prepared.plainText += segment.text;
            prepared.markdown += segment.text;
            continue;
        }
        RemovableText text(unwrapAutolinks(describeInlineImages(segment.text)));
        // A braced list is evaluated from left to right, so the passes run in this order on the
        // same text. A later pass sees what earlier removals joined: in "~<u>~x~</u>~" the tags go
        // first, then the "~~" pairs they had split.
        const QList<NodeRange> pairs[] = {extractTagRanges(text, QStringLiteral("u")),
            extractTagRanges(text, QStringLiteral("sup")), extractTagRanges(text, QStringLiteral("sub")),
            extractTagRanges(text, QStringLiteral("kbd")), extractDelimitedRanges(text, u"~~", u"~~")};
        // Read after all five passes, because a later one may remove characters inside a range
        // recorded earlier.
        const std::vector<qsizetype> positions = text.positions();
        for (size_t list = 0; list < std::size(pairs); ++list) {
            for (const NodeRange &pair : pairs[list])
                pairLists[list]->append({.start = plainOffset + positions[static_cast<size_t>(pair.first)],
                    .end = plainOffset + positions[static_cast<size_t>(pair.end)]});
        }
        const QString plain = text.remainingText();
        const MappedText escaped = escapeHTML(plain);
        const MappedText linked = linkBareURLs(escaped.text);
        for (qsizetype i = 0; i < plain.size(); ++i)
            prepared.markdownOffsets.append(markdownOffset + linked.offsets.at(escaped.offsets.at(i)));
        prepared.plainText += plain;
        prepared.markdown += linked.text;
    }
    // The entry for the end position, so even an empty source has one offset, 0.
    prepared.markdownOffsets.append(prepared.markdown.size());
    // Searched over the whole text at once, so tokens inside code spans are found too and the
    // lookbehind sees across segment borders.
    prepared.specialTokenRanges = findSpecialTokens(prepared.plainText);
    return prepared;
}

bool hasAllowedLinkScheme(QStringView link)
{
    const qsizetype colon = link.indexOf(u':');
    // A missing colon gives -1 and a leading one 0. Both return before the first character is
    // read, which an empty link does not have.
    if (colon <= 0 || !link.at(0).isLetter() || link.at(0).unicode() > 0x7f)
        return false;
    const QStringView name = link.left(colon);
    // The bound of 0x80 is needed because `isLetterOrNumber` also accepts letters outside ASCII.
    const bool wellFormed = std::all_of(name.begin(), name.end(),
        [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'); });
    // The whole name is compared, so "HTTPS:" passes while "http:" and "httpsx:" do not.
    return wellFormed
        && (name.compare(u"https", Qt::CaseInsensitive) == 0 || name.compare(u"mailto", Qt::CaseInsensitive) == 0);
}

void removeDisallowedLinks(AttributedText &text)
{
    for (auto it = text.formats.begin(); it != text.formats.end();) {
        QTextCharFormat &format = it->format;
        if (format.isAnchor() && !hasAllowedLinkScheme(format.anchorHref())) {
            // Only the anchor properties go; a font or colour in the same range stays.
            format.clearProperty(QTextFormat::IsAnchor);
            format.clearProperty(QTextFormat::AnchorHref);
            if (format.properties().isEmpty()) {
                // A range left without properties is dropped. `erase` returns the next range, so
                // the increment below must be skipped.
                it = text.formats.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace quorell
