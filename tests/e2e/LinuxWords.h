#pragma once

#include <QtCore/QStringList>

namespace quorell::e2e {

// Of the texts a person reads, those that speak of another system: its
// shortcut keys, its computer, its keychain or store. On this computer the
// key lives in the desktop keyring and shortcuts take Ctrl.
QStringList wordsUntrueOnLinux(const QStringList &texts);

} // namespace quorell::e2e
