#pragma once

#include "viewmodels/composer/ComposerRecipientRow.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class ClaudeComposerChips;
class Clock;
class ClaudeUsageNow;
class HandoffsMenu;
class RecipientPicker;

// The composer's controls row, the last row of the editor card: the
// recipient chip, the hand-off switch, the Claude chips, the running-turn
// notice and, at the trailing end, the Claude usage chip. Absent while the
// composer shows a send blocker. Holds no state of the composer.
class ComposerRecipientRow final : public QWidget
{
    Q_OBJECT

public:
    // The usage chip waits for its next reset on the clock.
    explicit ComposerRecipientRow(Clock &clock, QWidget *parent = nullptr);

    // Idempotent: every item is derived again from the inputs.
    void setInputs(const ComposerRecipientRowInputs &inputs);

private:
    ComposerRecipientRow(ClaudeUsageNow *usage, QWidget *parent);

    RecipientPicker *m_picker;
    HandoffsMenu *m_handoffs;
    ClaudeComposerChips *m_claudeChips;
    QLabel *m_notice;
    ClaudeUsageNow *m_usage;
};

} // namespace quorell
