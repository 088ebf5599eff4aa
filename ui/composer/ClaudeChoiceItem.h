#pragma once

#include "viewmodels/composer/ClaudeChoiceRows.h"

#include <QtWidgets/QWidgetAction>

#include <functional>

namespace quorell {

// One Claude choice in a menu: a toggle, on while its row is the choice in
// effect, showing the title and, under it, the detail. Choosing it either
// way hands the row's settings to onChoose (the value's own) and keeps no
// state: it shows a new choice only once the menu is built from a new value.
class ClaudeChoiceItem final : public QWidgetAction
{
    Q_OBJECT

public:
    ClaudeChoiceItem(ClaudeChoiceRow row, std::function<void(const ThreadClaude &)> onChoose, QObject *parent);

    const ClaudeChoiceRow &row() const { return m_row; }

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    void choose();

    ClaudeChoiceRow m_row;
    std::function<void(const ThreadClaude &)> m_onChoose;
};

} // namespace quorell
