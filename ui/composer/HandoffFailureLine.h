#pragma once

#include <QtWidgets/QLabel>

namespace quorell {

struct ComposerRecipient;

// The line above the editor after a hand-off change was not confirmed;
// hidden otherwise. The composer places it.
class HandoffFailureLine final : public QLabel
{
    Q_OBJECT

public:
    explicit HandoffFailureLine(QWidget *parent = nullptr);

    // Idempotent: shown exactly while the recipient's handoffs failed.
    void setRecipient(const ComposerRecipient &recipient);
};

} // namespace quorell
