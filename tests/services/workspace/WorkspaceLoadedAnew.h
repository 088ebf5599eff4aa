#pragma once

#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QString>

namespace quorell::test {

// The store held another account's workspace meanwhile and then
// firebaseUserId's again: what began for that account before belongs to an
// earlier load of it.
inline void loadWorkspaceAnew(WorkspaceStore &store, const QString &firebaseUserId)
{
    store.switchAccount(QStringLiteral("uid-meanwhile"));
    store.switchAccount(firebaseUserId);
}

} // namespace quorell::test
