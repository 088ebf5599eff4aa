#pragma once

#include <QtCore/QString>

namespace quorell {

// The account an asynchronous change captured before it began: its result
// lands only while the same account is signed in and loaded in the same
// session (WorkspaceStore::isAccountMutationContextValid).
struct WorkspaceAccountMutationContext
{
    QString firebaseUserID{};
    // The store's accountMutationGeneration at capture time.
    qint64 sessionGeneration{0};

    bool operator==(const WorkspaceAccountMutationContext &) const = default;
};

} // namespace quorell
