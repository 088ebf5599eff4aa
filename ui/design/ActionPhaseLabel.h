#pragma once

#include "ui/design/ActionPhase.h"

#include <QtWidgets/QWidget>

class QTimer;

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
    void paintSpinner(QPainter &painter, const QColor &ink) const;

    QWidget *m_rest;
    QTimer *m_spin;
    ActionPhase m_phase = ActionPhase::idle;
    int m_spinStep = 0;
};

} // namespace quorell
