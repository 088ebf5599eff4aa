/*
 * Cuts a text into a flat list of blocks by reading it line by line. At each line the run tries
 * the block kinds in a fixed order, and the helper for the first match appends its block and
 * returns the index of the next line to read. The tests for single lines come from the
 * recognisers, while the run decides how many lines a block takes. Both entry points share this
 * pass: one returns just the blocks, the other also says how many are final and where the rest of
 * the text starts.
 */
#include "ui/markdown/MarkdownBlockParser.h"

#include "ui/markdown/MarkdownLineRecognisers.h"
#include "ui/markdown/MarkdownLines.h"

#include <QtCore/QStringList>

// One forward pass over the lines; the table and definition-list tests look
// one line ahead, nothing backtracks. So a block is settled once the line
// after the one that ended it is complete: nothing after that line is read.
namespace quorell {

namespace {

using namespace markdownparse;

const QStringView kBlockParserFence = u"```";

// The blocks gathered here are moved out at the end of parse, so a run is good for one parse and
// each entry point makes its own.
class BlockParserRun
{
public:
    explicit BlockParserRun(QStringView text)
        : m_lines(text)
    {
    }

    MarkdownBlockParser::Growing parse()
    {
        MarkdownBlockParser::Growing result;
        qsizetype i = 0;
        while (i < m_lines.count()) {
            // A blank line moves i on without adding a block, so the count before tells whether
            // this step may move the final mark.
            const qsizetype before = m_blocks.size();
            i = parseBlockAt(i);
            // Only the last line can still grow.
            if (m_blocks.size() > before && i + 1 < m_lines.count() - 1) {
                // For "a", "", "b", "", "c" (five lines), "a" ends with i at 1, and 2 < 4 makes it
                // final with finalEnd 2. "b" ends with i at 3, and 4 < 4 fails: the line after its
                // blank line is the last one and may still grow.
                result.finalCount = m_blocks.size();
                result.finalEnd = m_lines.start(i);
            }
        }
        result.blocks = std::move(m_blocks);
        return result;
    }

private:
    // The order of the tests settles lines that fit several kinds. Each path returns an index
    // above i, which is what ends the loop in parse.
    qsizetype parseBlockAt(qsizetype i)
    {
        const CharView t = m_lines.trimmed(i);
        if (t.isEmpty())
            return i + 1;
        if (t.startsWith(kBlockParserFence))
            return parseCode(i, t);
        if (std::optional<FootnoteLine> footnote = footnoteLine(t)) {
            append(markdownblock::Footnote{.id = std::move(footnote->id), .text = std::move(footnote->text)});
            return i + 1;
        }
        if (std::optional<markdownblock::Heading> heading = headingLine(t)) {
            append(std::move(*heading));
            return i + 1;
        }
        // Stands before the list test, so a line that both would accept becomes a rule.
        if (isHorizontalRule(t)) {
            append(markdownblock::HorizontalRule{});
            return i + 1;
        }
        // Stands before quotes and lists, so "- a | b" with a separator line under it is a table
        // header, not an item.
        if (isTableStart(i))
            return parseTable(i);
        if (std::optional<MarkdownImage> image = imageLine(t)) {
            append(markdownblock::Image{.image = std::move(*image)});
            return i + 1;
        }
        if (t.startsWith(u'>'))
            return parseBlockquote(i);
        if (const std::optional<ListKind> kind = listKind(t))
            return parseList(i, *kind);
        if (isDefinitionListStart(i))
            return parseDefinitionList(i);
        return parseParagraph(i);
    }

    qsizetype parseCode(qsizetype i, const CharView &t)
    {
        // Tried first, because the search below would otherwise take the following lines as code
        // up to the next fence.
        if (std::optional<QString> code = oneLineFenceCode(t)) {
            append(markdownblock::Code{.code = std::move(*code)});
            return i + 1;
        }
        // Backticks beyond the first three belong to the language.
        const CharView lang = t.sliced(kBlockParserFence.size()).trimmed();
        qsizetype close = i + 1;
        // Whatever follows the three backticks, the line closes the block. With no such line the
        // code runs to the end of the text.
        while (close < m_lines.count() && !m_lines.trimmed(close).startsWith(kBlockParserFence))
            ++close;
        append(markdownblock::Code{.code = m_lines.joined(i + 1, close - 1),
            .lang = lang.isEmpty() ? std::nullopt : std::optional(lang.toString())});
        // Skips the closing line. For an unclosed fence this is one past the line count, which the
        // loop in parse takes as the end.
        return close + 1;
    }

    bool isTableStart(qsizetype i) const
    {
        return i + 1 < m_lines.count() && m_lines.raw(i).contains(u'|') && isTableSeparator(m_lines.trimmed(i + 1));
    }

    qsizetype parseTable(qsizetype i)
    {
        markdownblock::Table table{.header = tableCells(m_lines.trimmed(i))};
        // Steps over the header and the separator. Rows then go on for as long as a line holds a
        // "|", even if it would open another kind of block elsewhere.
        qsizetype j = i + 2;
        for (; j < m_lines.count() && m_lines.raw(j).contains(u'|'); ++j)
            table.rows.append(tableCells(m_lines.trimmed(j)));
        append(std::move(table));
        return j;
    }

    // Two levels of markers collapse into one; a third stays in the text.
    qsizetype parseBlockquote(qsizetype i)
    {
        QStringList quoted;
        qsizetype j = i;
        for (; j < m_lines.count(); ++j) {
            const CharView t = m_lines.trimmed(j);
            if (!t.startsWith(u'>'))
                break;
            // ">>> a" becomes "> a", and a lone ">" adds an empty line, so a quote can hold blank
            // lines. A line without ">" ends the quote.
            CharView body = t.sliced(1).trimmed();
            if (body.startsWith(u'>'))
                body = body.sliced(1).trimmed();
            quoted.append(body.toString());
        }
        append(markdownblock::Blockquote{.text = quoted.join(u'\n')});
        return j;
    }

    qsizetype parseList(qsizetype i, ListKind kind)
    {
        // Needs a line that listKind accepted, as the result is used unchecked. It gets the raw
        // line because a trimmed one has lost its leading white space.
        const ListLine first = *listItem(m_lines.raw(i));
        const int baseIndent = first.item.indent;
        const bool isTaskList = first.item.isChecked.has_value();
        QList<MarkdownListItem> items{first.item};
        qsizetype j = i + 1;
        for (; j < m_lines.count(); ++j) {
            std::optional<ListLine> next = listItem(m_lines.raw(j));
            if (!next)
                break;
            const bool hasBox = next->item.isChecked.has_value();
            // Items with and without a box never share a list. In a plain list the other kind of
            // marker stays only when indented deeper than the first item: after "- a" at indent 0,
            // "1. b" joins at indent 1 but starts a new list at indent 0.
            if (isTaskList ? !hasBox : hasBox || (next->kind != kind && next->item.indent <= baseIndent))
                break;
            items.append(std::move(next->item));
        }
        if (isTaskList)
            append(markdownblock::TaskList{.items = std::move(items)});
        else if (kind == ListKind::ordered)
            append(markdownblock::OrderedList{.items = std::move(items)});
        else
            append(markdownblock::UnorderedList{.items = std::move(items)});
        return j;
    }

    bool isDefinitionListStart(qsizetype i) const
    {
        return i + 1 < m_lines.count() && !m_lines.trimmed(i).isEmpty() && m_lines.trimmed(i + 1).startsWith(u':');
    }

    qsizetype parseDefinitionList(qsizetype i)
    {
        QList<MarkdownDefinitionEntry> entries;
        qsizetype j = i;
        // The caller has checked the first term and the loop condition checks each later one, so
        // every entry gets at least one definition. A blank line ends the list, since it cannot be
        // a term.
        do {
            MarkdownDefinitionEntry entry{.term = m_lines.trimmed(j).toString()};
            for (++j; j < m_lines.count() && m_lines.trimmed(j).startsWith(u':'); ++j)
                entry.definitions.append(m_lines.trimmed(j).sliced(1).trimmed().toString());
            entries.append(std::move(entry));
        } while (isDefinitionListStart(j));
        append(markdownblock::DefinitionList{.entries = std::move(entries)});
        return j;
    }

    // A definition-list start does not end a paragraph, and a dash rule
    // under its text is a rule: there are no underlined headings.
    bool endsParagraph(qsizetype j) const
    {
        const CharView t = m_lines.trimmed(j);
        // Apart from definition lists, a kind that parseBlockAt knows must be tested here too, or
        // its line is swallowed by the paragraph above it.
        return t.isEmpty() || t.startsWith(kBlockParserFence) || t.startsWith(u'>') || headingLine(t)
            || isHorizontalRule(t) || startsWithBullet(t) || orderedMarker(t) || footnoteLine(t) || isTableStart(j)
            || imageLine(t);
    }

    qsizetype parseParagraph(qsizetype i)
    {
        // Line i is taken untested: no other kind claimed it, and taking it guarantees progress.
        qsizetype j = i + 1;
        while (j < m_lines.count() && !endsParagraph(j))
            ++j;
        append(markdownblock::Paragraph{.text = m_lines.joined(i, j - 1)});
        return j;
    }

    template <typename Block>
    void append(Block block)
    {
        m_blocks.append(MarkdownBlock{std::move(block)});
    }

    const MarkdownLines m_lines;
    QList<MarkdownBlock> m_blocks;
};

} // namespace

QList<MarkdownBlock> MarkdownBlockParser::parse(const QString &text)
{
    return BlockParserRun(text).parse().blocks;
}

MarkdownBlockParser::Growing MarkdownBlockParser::parseGrowing(QStringView text)
{
    // Offsets count from the start of the view passed in, so a caller that passes a tail must add
    // the tail's own start.
    return BlockParserRun(text).parse();
}

} // namespace quorell
