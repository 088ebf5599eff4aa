#pragma once

#include <QtCore/QString>

#include <exception>

namespace quorell {

class WorkspaceStore;

// Whether the answer to a thread's rename or archive change may still change
// the lists that show it: the end of the account's session did not cut the
// request off (it ends it Cancelled, and what the lists show is no longer that
// account's to roll back), the store's bootstrap generation is the one read
// when the request was sent, and the thread was not deleted here meanwhile.
// The desktop sidebar and the chats tab answer their actions by it.
bool threadChangeAnswerApplies(const WorkspaceStore &store, qint64 bootstrapGenerationAtStart, const QString &threadId,
    const std::exception_ptr &failure);

} // namespace quorell
