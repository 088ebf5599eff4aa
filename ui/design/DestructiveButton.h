#pragma once

#include "ui/design/StoneButton.h"

namespace quorell {

// The confirming button of an action that can't be undone: its label in the
// button text colour on the error colour.
class DestructiveButton final : public StoneButton
{
    Q_OBJECT

public:
    DestructiveButton(const QString &text, qreal cornerRadius, QWidget *parent = nullptr);
};

} // namespace quorell
