#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QString>

namespace quorell {

struct Thread;

// "Delete “<title>”?", with "Untitled" for a thread without a title.
QString deleteThreadConfirmationTitle(const Thread &thread);
// What the confirmation says is lost, for everyone in a shared wyrle.
QString deleteThreadConfirmationMessage(WyrleType wyrleType);

} // namespace quorell
