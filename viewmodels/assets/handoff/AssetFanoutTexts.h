#pragma once

#include "api/assets/AssetFanoutRecords.h"

#include <QtCore/QString>

namespace quorell {

struct Thread;

// The words of the fan-out form that are built from the number of agents
// chosen, and the test of a confirmation that ends the form.
namespace assetfanout {

// "3 of 5 agents chosen".
QString selectionText(qsizetype chosen);
// "Send" below two agents, else "Send to 3 Agents".
QString sendTitle(qsizetype chosen);
QString costText(qsizetype chosen);
// Shown instead of the agents when fewer than two can be chosen.
QString minimumText();
// The hint of an agent that can't be added.
QString limitHint();
// The thread's title trimmed, or "Untitled thread".
QString discussionTitle(const Thread &thread);

// Every agent started and none was stopped: only then is the send done.
bool isCompleteFanout(const AssetsAPI::FanoutResponse &response);

} // namespace assetfanout

} // namespace quorell
