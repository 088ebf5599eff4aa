/*
 * Checks how the folders a computer lists and the folders that are allowed merge into one list of
 * rows, written as short text for comparison.
 */
#include "viewmodels/connections/ClaudeFolderRows.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

ClaudeFolder rowFolder(const char *id)
{
    return {.id = QString::fromUtf8(id), .name = QString::fromUtf8(id)};
}

// Writes a row as its id with + for allowed or - for not.
QString rowsText(const QList<ClaudeFolderRows::Row> &rows)
{
    QStringList parts;
    for (const ClaudeFolderRows::Row &row : rows)
        parts.append(row.folder.id + (row.allowed ? QStringLiteral("+") : QStringLiteral("-")));
    return parts.join(u' ');
}

TEST(ClaudeFolderRows, ListedInTheComputersOrderThenAllowedOnesItDoesNotList)
{
    struct Case
    {
        std::optional<QList<ClaudeFolder>> listed;
        QList<ClaudeFolder> allowed;
        const char *rows;
    };
    // In the second case A and C keep the listed order, and B follows because it is allowed but
    // not listed. Without a list the allowed folders stand alone.
    const Case cases[] = {
        {std::nullopt, {rowFolder("A"), rowFolder("B")}, "A+ B+"},
        {QList<ClaudeFolder>{rowFolder("A"), rowFolder("C")}, {rowFolder("B"), rowFolder("A")}, "A+ C- B+"},
        {QList<ClaudeFolder>{}, {}, ""},
        {QList<ClaudeFolder>{rowFolder("A")}, {}, "A-"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowsText(ClaudeFolderRows::rows(c.listed, c.allowed)), QString::fromUtf8(c.rows));
}

} // namespace
} // namespace quorell
