/*
 * Flattens a list of Notion pages into rows in depth-first order, parents before children. The
 * NotionTreeWalk constructor groups page indices by parent and collects the roots; run() then
 * walks them with an explicit stack, while enter() writes a row and opens the page if it has
 * children. m_open, m_ancestors and m_onPath grow and shrink together and describe the current
 * branch.
 */
#include "viewmodels/connections/NotionPageTree.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace quorell {

namespace {

// Walks without recursion and checks ancestry in a set, so a long chain of
// pages costs neither stack nor a scan of the branch per page.
class NotionTreeWalk
{
public:
    NotionTreeWalk(const QList<NotionPageChoice> &pages, QList<NotionPageTree::Row> &rows)
        : m_pages(pages)
        , m_rows(rows)
    {
        QSet<QString> listed;
        listed.reserve(pages.size());
        for (const NotionPageChoice &page : pages)
            listed.insert(page.id);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const std::optional<QString> &parent = pages.at(i).parentId;
            // A page whose parent is not in the listing becomes a root. The ids were all gathered
            // beforehand, as a child may be listed before its parent.
            if (parent && listed.contains(*parent))
                m_children[*parent].append(i);
            else
                m_roots.append(i);
        }
    }

    void run()
    {
        m_rows.reserve(m_pages.size());
        for (const qsizetype root : std::as_const(m_roots)) {
            enter(m_pages.at(root));
            while (!m_open.isEmpty()) {
                Open &top = m_open.last();
                if (top.next == top.children->size()) {
                    m_onPath.remove(m_ancestors.takeLast());
                    m_open.removeLast();
                    continue;
                }
                // next moves on before enter() runs, because enter() may append to m_open and
                // leave top dangling.
                enter(m_pages.at(top.children->at(top.next++)));
            }
        }
    }

private:
    struct Open
    {
        // Points into m_children, which must not change once run() has started.
        const QList<qsizetype> *children = nullptr;
        qsizetype next = 0;
    };

    void enter(const NotionPageChoice &page)
    {
        // The page's own id is not yet in m_ancestors, so for C under B under A the depth is 2 and
        // the ancestors are A, B.
        m_rows.append(NotionPageTree::Row{.page = page, .depth = int(m_ancestors.size()), .ancestors = m_ancestors});
        // Stops endless descent: if id 1 is listed twice, first as a root and then with parent 1,
        // the second gets a row at depth 1 but is not opened again.
        if (m_onPath.contains(page.id))
            return;
        const auto found = m_children.constFind(page.id);
        if (found == m_children.cend())
            return;
        m_ancestors.append(page.id);
        m_onPath.insert(page.id);
        m_open.append(Open{.children = &*found, .next = 0});
    }

    const QList<NotionPageChoice> &m_pages;
    QList<NotionPageTree::Row> &m_rows;
    // Indices into the listing, in its order, by parent id.
    QHash<QString, QList<qsizetype>> m_children;
    QList<qsizetype> m_roots;
    QList<Open> m_open;
    QStringList m_ancestors;
    QSet<QString> m_onPath;
};

} // namespace

NotionPageTree::NotionPageTree(const QList<NotionPageChoice> &pages)
{
    NotionTreeWalk(pages, rows).run();
}

} // namespace quorell
