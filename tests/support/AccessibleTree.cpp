/*
 * Lists the accessible interfaces below a QObject by a depth-first walk, and tells whether an
 * object is reachable by searching that list. The whole walk shares one set of seen interfaces, so
 * one that hangs under two parents is listed once, where it is met first.
 */
#include "tests/support/AccessibleTree.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtGui/QAccessible>

#include <algorithm>

namespace quorell::test {

namespace {

// Deeper than any screen; a tree that loops back ends here too.
constexpr int kAccessibleTreeDepth = 64;

void collectAccessibleDescendants(QAccessibleInterface &parent, int depth, QSet<QAccessibleInterface *> &seen,
    QList<QAccessibleInterface *> &into)
{
    // The root's children are collected at depth 0, so the last level listed is 64 below the root.
    if (depth == kAccessibleTreeDepth)
        return;
    for (int i = 0, count = parent.childCount(); i < count; ++i) {
        QAccessibleInterface *child = parent.child(i);
        if (!child || !child->isValid() || seen.contains(child))
            continue;
        seen.insert(child);
        into.append(child);
        collectAccessibleDescendants(*child, depth + 1, seen, into);
    }
}

} // namespace

QList<QAccessibleInterface *> accessibleDescendants(QObject &object)
{
    QList<QAccessibleInterface *> found;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&object);
    if (!root)
        return found;
    // Starting with the root in the set keeps it out of the result even if a descendant returns it
    // as a child.
    QSet<QAccessibleInterface *> seen{root};
    collectAccessibleDescendants(*root, 0, seen, found);
    return found;
}

bool reachesAccessibly(QObject &root, const QObject &object)
{
    const QList<QAccessibleInterface *> found = accessibleDescendants(root);
    return std::any_of(found.cbegin(), found.cend(),
        [&](QAccessibleInterface *face) { return face->object() == &object; });
}

} // namespace quorell::test
