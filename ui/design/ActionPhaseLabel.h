#pragma once

#include "viewmodels/common/ActionPhase.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The label of a button that starts an action: `rest` while idle; while
// working a small spinner, then a check mark or a cross, each over the
// hidden rest, which keeps its size so the button never changes width.
// Clicks pass through to the button it sits in.
class ActionPhaseLabel final : public QWidget
{
    Q_OBJECT

public:
    // Takes rest over as a child.
    explicit ActionPhaseLabel(QWidget *rest, QWidget *parent = nullptr);

    ActionPhase phase() const { return m_phase; }
    void setPhase(ActionPhase phase);
    QWidget *rest() const { return m_rest; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_rest;
    QWidget *m_spinner;
    ActionPhase m_phase = ActionPhase::idle;
};

} // namespace quorell
