#include "viewmodels/agents/AgentRunsOn.h"

namespace quorell::agentrunson {
} // namespace quorell::agentrunson
