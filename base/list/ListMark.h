#pragma once

#include <QtCore/QtGlobal>

namespace quorell {

// Where a list that grows at its ends stood when a reader read it: how often
// it had been changed otherwise than by items added at an end (its
// rewrites), how many items had been put in front since it was made, and
// its length. A later mark of the same list with the same rewrites is that
// list with items appended, or put in front, so the reader reads the new
// items alone, with no look at those it read.
struct ListMark
{
    quint64 rewrites{0};
    qsizetype inFront{0};
    qsizetype size{-1};

    // Whether this mark's list is earlier's with items appended (or earlier's
    // itself); marks of one list only.
    bool isGrownFrom(const ListMark &earlier) const
    {
        return rewrites == earlier.rewrites && inFront == earlier.inFront && size >= earlier.size;
    }
    // How many items this mark's list holds in front of all of earlier's,
    // when nothing else changed; 0 otherwise. Marks of one list only.
    qsizetype frontOf(const ListMark &earlier) const
    {
        if (rewrites != earlier.rewrites || size - inFront != earlier.size - earlier.inFront)
            return 0;
        return inFront - earlier.inFront;
    }

    bool operator==(const ListMark &) const = default;
};

} // namespace quorell
