#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The box behind the agent form's text fields: a rounded rectangle of the
// page colour with a one-pixel border, its content 12 pixels in from the
// sides.
class AgentFieldBox final : public QWidget
{
    Q_OBJECT

public:
    // Takes content over as its child.
    explicit AgentFieldBox(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
