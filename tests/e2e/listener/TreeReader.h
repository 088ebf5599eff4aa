#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

namespace quorell::e2e {

// Reads the applications' accessible trees as a screen reader does, from the
// registry's desktop down through GetChildren, and answers a question
//
//   {"read":{"name":…,"role":…}}          either or both; both must match
//   {"read":{"state":…}}                  the objects in that state ("busy")
//   {"read":{"shownUnderHidden":true}}     the objects that claim to be showing
//                                         inside one that is not: what a
//                                         reader that trusts each object's
//                                         own state reads of a closed part
//   {"read":{"roles":[…]}}                 objects of any of the roles
//   {"read":{"name":…,"role":…,"act":…}}  as a screen reader does the named
//                                         action ("Toggle", "ShowMenu",
//                                         "Press") on the first of them, its
//                                         call answered: "acted" true when
//                                         the action was there and the app
//                                         answered that it did it
//   {"read":{"role":"table","cells":true}} tables, each with its cells as the
//                                         Table interface gives them by row
//                                         and column, and every object's
//                                         extents on the screen
//
// with the objects found, in the tree's order:
//
//   {"event":"read","objects":[{"role":…,"name":…,"description":…,
//                               "states":["enabled","showing",…],
//                               "extents":[x,y,width,height]}]}
//
// and, asked for cells, "extents":[x,y,width,height] and "cells":[{"row":…,
// "column":…,"role":…,"name":…,"extents":[…],"children":[{"role":…,
// "name":…,"actions":[…]}]}] (row -1 the column headers, as the table's
// ColumnHeader interface has them).
//
// The role is the bridge's role name ("push button", "list item"), the
// states the names of the bits GetState sets, the extents the object's box
// in screen coordinates, as a magnifier or a mouse review reads them. A subtree that is not showing
// is not walked (but for shownUnderHidden): what a person cannot see is
// not read, and the walk stays short.
class TreeReader
{
public:
    explicit TreeReader(QDBusConnection bus);

    QJsonObject answer(const QJsonObject &question);

private:
    QDBusConnection m_bus;
};

// The AT-SPI state names of a GetState bit set (two 32-bit words).
QJsonArray stateNames(quint32 low, quint32 high);

} // namespace quorell::e2e
