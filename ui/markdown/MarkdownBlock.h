#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// One item of a list block. Lists never nest: the depth is `indent`.
struct MarkdownListItem
{
    int indent = 0;
    QString text{};
    // The number written before "." of a numbered item; none on bullets.
    std::optional<qint64> ordinal{};
    // Present only on task items.
    std::optional<bool> isChecked{};

    bool operator==(const MarkdownListItem &) const = default;
};

struct MarkdownImage
{
    QString altText{};
    QString source{};
    std::optional<QString> title{};

    bool operator==(const MarkdownImage &) const = default;
};

struct MarkdownDefinitionEntry
{
    QString term{};
    // At least one.
    QList<QString> definitions{};

    bool operator==(const MarkdownDefinitionEntry &) const = default;
};

// The cases of a block, in the order the parser knows them.
namespace markdownblock {

struct Heading
{
    int level = 1; // 1-6
    QString text{};
    bool operator==(const Heading &) const = default;
};

struct Paragraph
{
    QString text{};
    bool operator==(const Paragraph &) const = default;
};

struct Code
{
    QString code{};
    std::optional<QString> lang{};
    bool operator==(const Code &) const = default;
};

struct Blockquote
{
    QString text{};
    bool operator==(const Blockquote &) const = default;
};

struct UnorderedList
{
    QList<MarkdownListItem> items{};
    bool operator==(const UnorderedList &) const = default;
};

struct OrderedList
{
    QList<MarkdownListItem> items{};
    bool operator==(const OrderedList &) const = default;
};

struct TaskList
{
    QList<MarkdownListItem> items{};
    bool operator==(const TaskList &) const = default;
};

// Trimmed cell texts; rows may differ in length.
struct Table
{
    QList<QString> header{};
    QList<QList<QString>> rows{};
    bool operator==(const Table &) const = default;
};

struct Image
{
    MarkdownImage image{};
    bool operator==(const Image &) const = default;
};

struct DefinitionList
{
    QList<MarkdownDefinitionEntry> entries{};
    bool operator==(const DefinitionList &) const = default;
};

struct Footnote
{
    QString id{};
    QString text{};
    bool operator==(const Footnote &) const = default;
};

struct HorizontalRule
{
    bool operator==(const HorizontalRule &) const = default;
};

} // namespace markdownblock

// One block of a message's markdown; blocks never nest.
struct MarkdownBlock
{
    using Value = std::variant<markdownblock::Heading, markdownblock::Paragraph, markdownblock::Code,
        markdownblock::Blockquote, markdownblock::UnorderedList, markdownblock::OrderedList, markdownblock::TaskList,
        markdownblock::Table, markdownblock::Image, markdownblock::DefinitionList, markdownblock::Footnote,
        markdownblock::HorizontalRule>;

    Value value;

    bool operator==(const MarkdownBlock &) const = default;
};

} // namespace quorell
