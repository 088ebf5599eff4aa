#pragma once

#include "models/tasks/SharedProposal.h"

#include <QCoro/QCoroTask>

namespace quorell {

class AppState;

// Opens a sent proposal's discussion thread the way a notification tap does:
// loads the thread and makes it the pending link (entry point inline), unless
// another navigation or a new sign-in came first. False when the proposal has
// no thread, the thread could not be loaded or the navigation was outdated.
QCoro::Task<bool> openProposalThread(AppState &appState, SharedProposal proposal);

} // namespace quorell
