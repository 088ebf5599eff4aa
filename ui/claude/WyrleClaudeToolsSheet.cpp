/*
 * Wraps the page's construction in a factory for openSettingsSheet(); the factory holds its own
 * copies of the ids, the name and the dependencies, so it doesn't need `wyrle` to outlive this
 * call.
 */
#include "ui/claude/WyrleClaudeToolsSheet.h"

#include "models/workspace/Wyrle.h"
#include "ui/claude/WyrleClaudeToolsView.h"
#include "ui/settings/SettingsSheet.h"

namespace quorell {

SettingsSheet *openWyrleClaudeToolsSheet(QWidget &over, const Wyrle &wyrle, const QString &accountId,
    WyrleClaudeToolsPageModel::Dependencies dependencies, std::function<void()> closed)
{
    return openSettingsSheet(
        over,
        [wyrleId = wyrle.id, wyrleName = wyrle.name, accountId, dependencies = std::move(dependencies)] {
            return new WyrleClaudeToolsView(wyrleId, wyrleName, accountId, dependencies);
        },
        std::move(closed));
}

} // namespace quorell
