#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// The drawn shape of one markdown table: how many columns, how wide each is,
// and the header and rows padded to that many cells. Long unbroken tokens
// (paths, identifiers) carry zero-width spaces so they wrap inside their
// column; web addresses and markdown links are left whole.
struct MarkdownTableLayout
{
    int columnCount = 0;
    // One per column, each between 112 and 220.
    QList<qreal> columnWidths{};
    QList<QString> header{};
    QList<QList<QString>> rows{};

    // Total: rows of any length, or none.
    static MarkdownTableLayout make(const QList<QString> &header, const QList<QList<QString>> &rows);

    // Where the separator after column n sits, from the table's leading edge:
    // 0 for a negative n, the total width at or beyond the last column.
    qreal dividerOffset(int afterColumn) const;

    bool operator==(const MarkdownTableLayout &) const = default;
};

} // namespace quorell
