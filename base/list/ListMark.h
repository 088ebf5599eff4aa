#pragma once

#include <QtCore/QtGlobal>

namespace quorell {

// Where a list that grows at its end stood when a reader read it: how often
// it had been changed otherwise than by an append (its rewrites), and its
// length. A later mark of the same list with the same rewrites is that list
// with items appended, so the reader reads the new items alone, with no look
// at those it read.
struct ListMark
{
    quint64 rewrites{0};
    qsizetype size{-1};

    // Whether this mark's list is earlier's with items appended (or earlier's
    // itself); marks of one list only.
    bool isGrownFrom(const ListMark &earlier) const { return rewrites == earlier.rewrites && size >= earlier.size; }

    bool operator==(const ListMark &) const = default;
};

} // namespace quorell
