/*
 * Turns parsed blocks back into text, one string for each block, joined by blank lines. A visitor
 * picks the writing by the block's case, and small helpers shared by its overloads build table
 * lines, list items and image lines. Texts go in as stored, with no escapes added, and images
 * become a readable line instead of image syntax.
 */
#include "ui/markdown/MarkdownCopyText.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

namespace {

// Cells "a" and "b" give "| a | b |". The header, the dashes and the rows all pass through here.
QString copyTextTableLine(const QList<QString> &cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

// Two spaces for each level, a negative indent counting as none: indent 2, marker "3." and text
// "x" give four spaces and "3. x".
QString copyTextListItem(const MarkdownListItem &item, const QString &marker)
{
    return QString(2 * std::max(item.indent, 0), u' ') + marker + u' ' + item.text;
}

QString copyTextImage(const MarkdownImage &image)
{
    // Trimmed first, so that an alt text or source of white space alone counts as missing. The
    // title is not written.
    const QString alt = text::trimWhitespaceAndNewlines(image.altText);
    const QString source = text::trimWhitespaceAndNewlines(image.source);
    const QString subject = alt.isEmpty() ? QStringLiteral("Image attachment") : QStringLiteral("Image: ") + alt;
    return source.isEmpty() ? subject : subject + QStringLiteral(" \u2014 ") + source;
}

// std::visit needs an overload for every case of the variant, so a new kind of block does not
// compile until it is written here.
struct CopyTextWriter
{
    QString operator()(const markdownblock::Heading &heading) const
    {
        // A level below 1 is written as 1; there is no upper limit here.
        return QString(std::max(heading.level, 1), u'#') + u' ' + heading.text;
    }

    QString operator()(const markdownblock::Paragraph &paragraph) const { return paragraph.text; }

    QString operator()(const markdownblock::Code &code) const
    {
        // The code always gets lines of its own, so a fence that was read from a single line comes
        // out on several. Empty code leaves one empty line between the fences.
        return QStringLiteral("```") + code.lang.value_or(QString()) + u'\n' + code.code + QStringLiteral("\n```");
    }

    QString operator()(const markdownblock::Blockquote &quote) const
    {
        // The split keeps empty parts, so a blank line inside the quote still gets its marker and
        // does not break the quote in two.
        QStringList lines = quote.text.split(u'\n');
        for (QString &line : lines)
            line.prepend(QStringLiteral("> "));
        return lines.join(u'\n');
    }

    QString operator()(const markdownblock::UnorderedList &list) const { return numberedOrBullets(list.items); }
    QString operator()(const markdownblock::OrderedList &list) const { return numberedOrBullets(list.items); }

    QString operator()(const markdownblock::TaskList &list) const
    {
        QStringList lines;
        // An item without a stored state compares unequal to true and gets an empty box.
        for (const MarkdownListItem &item : list.items)
            lines.append(
                copyTextListItem(item, item.isChecked == true ? QStringLiteral("- [x]") : QStringLiteral("- [ ]")));
        return lines.join(u'\n');
    }

    QString operator()(const markdownblock::Table &table) const
    {
        QStringList dashes;
        // At least three dashes, else one for each grapheme of the header cell: "ID" gives 3,
        // "Name" gives 4. Rows are neither padded nor cut to the header's length.
        for (const QString &cell : table.header)
            dashes.append(QString(std::max<qsizetype>(text::graphemeCount(cell), 3), u'-'));
        QStringList lines{copyTextTableLine(table.header), copyTextTableLine(dashes)};
        for (const QList<QString> &row : table.rows)
            lines.append(copyTextTableLine(row));
        return lines.join(u'\n');
    }

    QString operator()(const markdownblock::Image &image) const { return copyTextImage(image.image); }

    QString operator()(const markdownblock::DefinitionList &list) const
    {
        QStringList entries;
        // Each entry is its term with a ": " line for each definition under it, and a blank line
        // parts it from the next entry.
        for (const MarkdownDefinitionEntry &entry : list.entries) {
            QStringList lines{entry.term};
            for (const QString &definition : entry.definitions)
                lines.append(QStringLiteral(": ") + definition);
            entries.append(lines.join(u'\n'));
        }
        return entries.join(QStringLiteral("\n\n"));
    }

    QString operator()(const markdownblock::Footnote &footnote) const
    {
        return QStringLiteral("[^") + footnote.id + QStringLiteral("]: ") + footnote.text;
    }

    QString operator()(const markdownblock::HorizontalRule &) const { return QStringLiteral("---"); }

    // Written with the stored fields: a numbered item keeps its own number,
    // a bullet nested in a numbered list stays a bullet.
    static QString numberedOrBullets(const QList<MarkdownListItem> &items)
    {
        QStringList lines;
        for (const MarkdownListItem &item : items) {
            // Tests whether a number is present, not its value, so an item numbered 0 is written
            // as "0.".
            const QString marker = item.ordinal ? QString::number(*item.ordinal) + u'.' : QStringLiteral("-");
            lines.append(copyTextListItem(item, marker));
        }
        return lines.join(u'\n');
    }
};

} // namespace

QString markdownSource(const MarkdownBlock &block)
{
    return std::visit(CopyTextWriter{}, block.value);
}

QString markdownCopyText(const QList<MarkdownBlock> &blocks)
{
    QStringList sources;
    for (const MarkdownBlock &block : blocks)
        sources.append(markdownSource(block));
    return sources.join(QStringLiteral("\n\n"));
}

} // namespace quorell
