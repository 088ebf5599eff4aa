/*
 * Wraps the content of each block kind in a MarkdownBlock, so that a test row can spell out its
 * expected blocks as nested calls. Items made by bullet, number and task go into bullets, numbered
 * or tasks. Nothing ties the kind of item to the kind of list, which lets a row nest a number
 * among bullets.
 */
#pragma once

#include "ui/markdown/MarkdownBlock.h"
#include "ui/markdown/MarkdownCopyText.h"

#include <ostream>

// Short builders of expected blocks, and a readable print of a block in
// failures (its case number and its markdown).
namespace quorell {

// GoogleTest finds this through the namespace of MarkdownBlock, so it cannot move into
// markdowntest. The index tells apart blocks that read the same, such as a rule and a paragraph of
// "---".
inline void PrintTo(const MarkdownBlock &block, std::ostream *out)
{
    *out << "block#" << block.value.index() << " «" << markdownSource(block).toStdString() << "»";
}

namespace markdowntest {

inline MarkdownBlock paragraph(const QString &text)
{
    return {markdownblock::Paragraph{.text = text}};
}
// The level is not checked, so a test can build one that no heading line has, such as 0.
inline MarkdownBlock heading(int level, const QString &text)
{
    return {markdownblock::Heading{.level = level, .text = text}};
}
// No language is std::nullopt, the value expected for a bare fence.
inline MarkdownBlock code(const QString &body, std::optional<QString> lang = std::nullopt)
{
    return {markdownblock::Code{.code = body, .lang = std::move(lang)}};
}
inline MarkdownBlock quote(const QString &text)
{
    return {markdownblock::Blockquote{.text = text}};
}
inline MarkdownBlock rule()
{
    return {markdownblock::HorizontalRule{}};
}
inline MarkdownBlock footnote(const QString &id, const QString &text)
{
    return {markdownblock::Footnote{.id = id, .text = text}};
}
inline MarkdownBlock table(QList<QString> header, QList<QList<QString>> rows)
{
    return {markdownblock::Table{.header = std::move(header), .rows = std::move(rows)}};
}
inline MarkdownBlock image(const QString &alt, const QString &source, std::optional<QString> title = std::nullopt)
{
    return {markdownblock::Image{.image = {.altText = alt, .source = source, .title = std::move(title)}}};
}
inline MarkdownBlock bullets(QList<MarkdownListItem> items)
{
    return {markdownblock::UnorderedList{.items = std::move(items)}};
}
inline MarkdownBlock numbered(QList<MarkdownListItem> items)
{
    return {markdownblock::OrderedList{.items = std::move(items)}};
}
inline MarkdownBlock tasks(QList<MarkdownListItem> items)
{
    return {markdownblock::TaskList{.items = std::move(items)}};
}
inline MarkdownBlock definitions(QList<MarkdownDefinitionEntry> entries)
{
    return {markdownblock::DefinitionList{.entries = std::move(entries)}};
}

// Leaves ordinal and isChecked unset, which sets a bullet apart from the items of number and task.
inline MarkdownListItem bullet(int indent, const QString &text)
{
    return {.indent = indent, .text = text};
}
inline MarkdownListItem number(int indent, const QString &text, qint64 ordinal)
{
    return {.indent = indent, .text = text, .ordinal = ordinal};
}
// An open task has isChecked set to false, which is not the same as leaving it unset.
inline MarkdownListItem task(int indent, const QString &text, bool checked)
{
    return {.indent = indent, .text = text, .isChecked = checked};
}

} // namespace markdowntest
} // namespace quorell
