#pragma once

#include <QtWidgets/QPushButton>

class QFocusEvent;

namespace quorell::e2e {

// A card whose selection follows the focus: it tells the page it was
// focused, and the page selects it. The accessibility tree reads it as
// selectable.
class ScreenChecksFocusedCard final : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

Q_SIGNALS:
    void focused();

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QPushButton::focusInEvent(event);
        Q_EMIT focused();
    }
};

} // namespace quorell::e2e
