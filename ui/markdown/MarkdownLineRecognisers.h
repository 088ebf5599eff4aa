#pragma once

#include "ui/markdown/MarkdownBlock.h"
#include "ui/markdown/MarkdownLines.h"

#include <optional>

// The block parser's tests of one line. Each takes a trimmed line unless it
// says otherwise. Private to the parser.
namespace quorell::markdownparse {

// The code of a fence opened and closed on one line.
std::optional<QString> oneLineFenceCode(const CharView &line);

struct FootnoteLine
{
    QString id{};
    QString text{};
};
std::optional<FootnoteLine> footnoteLine(const CharView &line);

std::optional<markdownblock::Heading> headingLine(const CharView &line);

bool isHorizontalRule(const CharView &line);

QList<QString> tableCells(const CharView &line);
// A table's separator line: at least two cells, each of at least three "-"
// or ":".
bool isTableSeparator(const CharView &line);

std::optional<MarkdownImage> imageLine(const CharView &line);

struct OrderedMarker
{
    qint64 number = 0;
    qsizetype length = 0;
};
std::optional<OrderedMarker> orderedMarker(const CharView &line);

enum class ListKind { unordered, ordered };

// "- ", "* " or "• " at the start.
bool startsWithBullet(const CharView &line);
std::optional<ListKind> listKind(const CharView &line);

struct ListLine
{
    ListKind kind = ListKind::unordered;
    MarkdownListItem item{};
};
// Takes the raw line.
std::optional<ListLine> listItem(const CharView &rawLine);

} // namespace quorell::markdownparse
