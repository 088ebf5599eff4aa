#pragma once

#include "models/workspace/NotionPageList.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace quorell {

// A flat Notion page listing as an indented tree, in pre-order: each page is
// followed at once by its whole subtree. Siblings and top-level rows keep the
// listing's order; a page whose parent is not listed is a top-level row. A
// page met again among its own ancestors gets a row but no children, so a
// cycle reached from outside ends; a cycle with no way in is not shown.
struct NotionPageTree
{
    // Identified by the page's id.
    struct Row
    {
        NotionPageChoice page{};
        // How many pages lie above it in its branch.
        int depth = 0;
        // Their ids, outermost first; as long as depth.
        QStringList ancestors{};

        bool operator==(const Row &) const = default;
    };

    NotionPageTree() = default;
    explicit NotionPageTree(const QList<NotionPageChoice> &pages);

    QList<Row> rows{};
};

} // namespace quorell
