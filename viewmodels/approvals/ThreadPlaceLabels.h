#pragma once

#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WorkspaceStore;
struct Thread;
struct Wyrle;

// The labels of a turn approval's card: the thread's title ("A thread" when
// it has none or is unknown) and its wyrle's name ("another wyrle" when
// unknown). The thread is the store's listed thread with the id (the first
// among the recent threads, then each wyrle's list in wyrle order); its
// wyrle is its own wyrle id, else the wyrle whose list holds it.
SourceLabels threadPlaceLabels(const QString &threadId, const WorkspaceStore &store);

} // namespace quorell
