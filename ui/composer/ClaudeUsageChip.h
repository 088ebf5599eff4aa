#pragma once

class QWidget;

namespace quorell {

struct ClaudeUsage;

namespace ClaudeUsageChipSlot {

// The usage chip of the composer's controls row for the readings as of now:
// 28 high, caption font, a click opens the popover; null when the readings
// give no chip.
QWidget *composerChip(const ClaudeUsage &usage, QWidget *parent);

} // namespace ClaudeUsageChipSlot

} // namespace quorell
