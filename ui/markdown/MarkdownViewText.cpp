/*
 * Turns parsed markdown blocks into styled prose: one text plus a list of format ranges over it.
 * `std::visit` picks the visitor overload for a block's kind, and that overload writes into a
 * `ProseTextBuilder`, which keeps the ranges in step with the growing text. Inline markup goes
 * through `inlineAttributedText`, and block-wide fonts and colours are then laid over or under the
 * result. Each block is built in a fresh builder and joined to its neighbours afterwards, because
 * several overloads style from position 0.
 */
#include "ui/markdown/MarkdownView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/markdown/InlineAttributedTextColors.h"
#include "ui/markdown/StyledTextView.h"

#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <functional>

namespace quorell {

namespace {

// Styled text put together piece by piece; formats of appended pieces move
// with them.
class ProseTextBuilder
{
public:
    explicit ProseTextBuilder(const QWidget *context)
        : m_context(context)
    {
    }

    const QWidget *context() const { return m_context; }
    qsizetype size() const { return m_result.text.size(); }

    void append(const QString &plain) { m_result.text.append(plain); }
    void append(const QString &plain, const QTextCharFormat &format)
    {
        const qsizetype start = size();
        append(plain);
        style(start, format);
    }
    void append(const AttributedText &piece)
    {
        const qsizetype offset = size();
        m_result.text.append(piece.text);
        // Taken by value because each range is shifted before it is stored: a range at 0 in a
        // piece appended after 3 characters ends up at 3.
        for (QTextLayout::FormatRange range : piece.formats) {
            range.start += int(offset);
            m_result.formats.append(range);
        }
    }
    void appendInline(const QString &source) { append(inlineAttributedText(source, m_context)); }

    // Laid over what is there from start to the end: replaces what it sets.
    void style(qsizetype start, const QTextCharFormat &format)
    {
        // An empty piece adds no range, so appending nothing leaves no zero-length format behind.
        if (size() > start)
            m_result.formats.append({int(start), int(size() - start), format});
    }
    // Laid under everything from start on: what the pieces set wins.
    void styleBeneath(qsizetype start, const QTextCharFormat &format)
    {
        // Later ranges in the list are laid over earlier ones, so a range put at the front acts as
        // the base for the rest.
        if (size() > start)
            m_result.formats.prepend({int(start), int(size() - start), format});
    }

    // Moves the result out, so this has to be the last call on a builder.
    AttributedText take() { return std::move(m_result); }

private:
    const QWidget *m_context;
    AttributedText m_result;
};

// Two spaces per level, so indent 2 gives four; a negative indent counts as 0.
QString proseIndent(int indent)
{
    return QString(2 * std::max(0, indent), u' ');
}

// An ordinal from the source wins over everything else, at any depth. Without one, nested items
// get a dash or a hollow bullet even in an ordered list, and just the top level is numbered from
// its position: position 2 gives "3.".
QString listMarker(const MarkdownListItem &item, qsizetype position, bool ordered)
{
    if (item.ordinal)
        return QString::number(*item.ordinal) + u'.';
    if (item.indent >= 2)
        return QStringLiteral("\u2013");
    if (item.indent == 1)
        return QStringLiteral("\u25E6");
    return ordered ? QString::number(position + 1) + u'.' : QStringLiteral("\u2022");
}

// Writes one line per item, with newlines between items and none after the last. The marker and
// the space after it are faint, while the item's own text keeps the formats its inline markup gave
// it.
void appendListItems(ProseTextBuilder &builder, const QList<MarkdownListItem> &items,
    const std::function<QString(const MarkdownListItem &, qsizetype)> &marker)
{
    const QTextCharFormat faint = stoneForegroundFormat(StoneColor::textTertiary);
    for (qsizetype index = 0; index < items.size(); ++index) {
        const MarkdownListItem &item = items.at(index);
        if (index > 0)
            builder.append(QStringLiteral("\n"));
        builder.append(proseIndent(item.indent));
        builder.append(marker(item, index) + u' ', faint);
        builder.appendInline(item.text);
    }
}

QFont proseSemibold(const QWidget *context, bool compact)
{
    return appFont(context, compact ? TextStyle::footnote : TextStyle::title3, FontWeight::semibold);
}

// Writes one block into the builder. `std::visit` needs an overload for every kind of block, so a
// new kind must be added here even if it has no prose. The overloads for headings, quotes and
// footnotes style from 0 and therefore expect an empty builder.
struct BlockTextVisitor
{
    bool compact = false;
    ProseTextBuilder &builder;

    void operator()(const markdownblock::Heading &heading) const
    {
        builder.appendInline(heading.text);
        builder.style(0,
            fontFormat(compact ? appFont(builder.context(), TextStyle::footnote, FontWeight::semibold)
                               : appHeading(builder.context(), heading.level)));
    }
    void operator()(const markdownblock::Paragraph &paragraph) const { builder.appendInline(paragraph.text); }
    void operator()(const markdownblock::Blockquote &quote) const
    {
        // The bar goes before every line, blank ones included, and before inline parsing, so the
        // quote is still parsed as one source. An empty quote splits into one empty line and still
        // gets its bar.
        QStringList lines = quote.text.split(u'\n');
        for (QString &line : lines)
            line.prepend(QStringLiteral("\u2502 "));
        builder.appendInline(lines.join(u'\n'));
        builder.style(0, stoneForegroundFormat(StoneColor::textTertiary));
    }
    void operator()(const markdownblock::UnorderedList &list) const
    {
        appendListItems(builder, list.items,
            [](const MarkdownListItem &item, qsizetype position) { return listMarker(item, position, false); });
    }
    void operator()(const markdownblock::OrderedList &list) const
    {
        appendListItems(builder, list.items,
            [](const MarkdownListItem &item, qsizetype position) { return listMarker(item, position, true); });
    }
    void operator()(const markdownblock::TaskList &list) const
    {
        appendListItems(builder, list.items, [](const MarkdownListItem &item, qsizetype) {
            return item.isChecked.value_or(false) ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
        });
    }
    void operator()(const markdownblock::DefinitionList &list) const
    {
        for (qsizetype index = 0; index < list.entries.size(); ++index) {
            const MarkdownDefinitionEntry &entry = list.entries.at(index);
            if (index > 0)
                builder.append(QStringLiteral("\n"));
            // Remembered so that the font covers this term alone and not the entries already
            // written.
            const qsizetype termStart = builder.size();
            builder.appendInline(entry.term);
            builder.style(termStart, fontFormat(proseSemibold(builder.context(), compact)));
            for (const QString &definition : entry.definitions) {
                builder.append(QStringLiteral("\n  : "));
                // Taken after the "\n  : " prefix, which thus keeps the default colour.
                const qsizetype definitionStart = builder.size();
                builder.appendInline(definition);
                builder.style(definitionStart, stoneForegroundFormat(StoneColor::textTertiary));
            }
        }
    }
    void operator()(const markdownblock::Footnote &footnote) const
    {
        builder.append(footnote.id + QStringLiteral(": "), stoneForegroundFormat(StoneColor::textTertiary));
        builder.appendInline(footnote.text);
        // Body size in both modes, under the fonts the text sets itself.
        builder.styleBeneath(0, fontFormat(appBody(builder.context())));
    }
    void operator()(const markdownblock::HorizontalRule &) const
    {
        builder.append(QString(12, QChar(0x2500)), stoneForegroundFormat(StoneColor::textTertiary));
    }
    // Drawn as views of their own, never as prose.
    void operator()(const markdownblock::Code &) const {}
    void operator()(const markdownblock::Table &) const {}
    void operator()(const markdownblock::Image &) const {}
};

} // namespace

// Uses a builder of its own, so that styles laid from position 0 cover this block and nothing
// before it.
AttributedText MarkdownView::blockText(const MarkdownBlock &block, bool compact, const QWidget *context)
{
    ProseTextBuilder builder(context);
    std::visit(BlockTextVisitor{.compact = compact, .builder = builder}, block.value);
    return builder.take();
}

AttributedText MarkdownView::proseText(const QList<MarkdownBlock> &blocks, bool compact, const QWidget *context)
{
    ProseTextBuilder builder(context);
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        // The gap depends on the index alone, so a block without prose still gets its separator.
        // "A" and "B" become "A\n\nB", and the formats of "B" move by 3.
        if (index > 0)
            builder.append(QStringLiteral("\n\n"));
        builder.append(blockText(blocks.at(index), compact, context));
    }
    return builder.take();
}

AttributedText MarkdownView::StreamingProseBlock::text(const QWidget *context) const
{
    ProseTextBuilder builder(context);
    // The newline is written first, so the block's formats all move by one character with its
    // text.
    if (followsBlock)
        builder.append(QStringLiteral("\n"));
    builder.append(blockText(block, compact, context));
    return builder.take();
}

} // namespace quorell
