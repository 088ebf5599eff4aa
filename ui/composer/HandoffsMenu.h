#pragma once

#include "ui/composer/ComposerMenuChip.h"
#include "viewmodels/composer/ComposerInputs.h"

namespace quorell {

// The thread's agent hand-off switch as a menu chip, "thread-agent-handoffs":
// its face says "Hand-offs" where the row has room and shows the symbols alone
// where it has not. The toggle inside only asks the owner (set); it shows on
// once the owner passes handoffs that are on.
class HandoffsMenu final : public ComposerMenuChip
{
    Q_OBJECT

public:
    explicit HandoffsMenu(QWidget *parent = nullptr);

    // Idempotent: the face, the accessibility value and the menu follow.
    void setHandoffs(const ComposerHandoffs &handoffs);
    bool isOn() const { return m_handoffs.isOn; }
    // Whether the face shows its text at its present width.
    bool showsText() const;

private:
    void rebuildMenu();

    ComposerHandoffs m_handoffs;
};

} // namespace quorell
