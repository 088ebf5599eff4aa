#include "ui/composer/ClaudeUsageChip.h"

namespace quorell::ClaudeUsageChipSlot {

QWidget *composerChip(const ClaudeUsage &, QWidget *)
{
    return nullptr;
}

} // namespace quorell::ClaudeUsageChipSlot
