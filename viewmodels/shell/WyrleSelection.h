#pragma once

#include <QtCore/QList>

namespace quorell {

class ShellNavigator;
struct Wyrle;

// Keeps a wyrle of the list selected: nothing happens while the list is empty
// or the selection is in it; otherwise the account's last-opened wyrle when it
// is in the list, else the default wyrle, else the first one, so that a list
// without a default wyrle never leaves the shell waiting on no selection.
void ensureWyrleSelection(ShellNavigator &navigator, const QList<Wyrle> &wyrles);

} // namespace quorell
