/*
 * Builds the recipient for people, leaving agent, picker and hand-offs unset.
 */
#include "viewmodels/composer/ComposerInputs.h"

namespace quorell {

ComposerRecipient ComposerRecipient::everyoneHere()
{
    return ComposerRecipient{.agentName = QStringLiteral("Everyone here"), .toPeople = true};
}

} // namespace quorell
