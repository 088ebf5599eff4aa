/*
 * Answers two questions from one set of flags; a running upload or pending send blocks the button
 * but not pasting.
 */
#include "viewmodels/composer/ComposerAttachRules.h"

namespace quorell {

bool isAttachDisabled(const ComposerAttachState &state)
{
    return !state.allowsAttachments || state.isUploading || state.isSubmittingSend || state.isDisabled;
}

bool acceptsPastedAttachments(const ComposerAttachState &state)
{
    return state.allowsAttachments && !state.isDisabled;
}

} // namespace quorell
