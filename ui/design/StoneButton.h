#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QPushButton>

#include <optional>

namespace quorell {

// What tells the two button styles apart.
struct StoneButtonLook
{
    std::optional<StoneColor> fill;
    StoneColor text;
    std::optional<StoneColor> border;
};

// The shared body of the primary and secondary buttons: 16 pixels either
// side of the label, at least 28 high, a rounded rectangle of the given
// radius that is also the hit shape; 0.85 opacity while pressed, 0.5 while
// disabled, the two multiplied. No hover look, no animation. The label keeps
// the font the button has. A label widget laid out inside the button (an
// ActionPhaseLabel) takes the button's text colour from its palette.
class StoneButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int sidePadding = 16;
    static constexpr int minimumHeight = 28;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    StoneButton(const QString &text, qreal cornerRadius, StoneButtonLook look, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    void applyTextColor();

    qreal m_cornerRadius;
    StoneButtonLook m_look;
};

} // namespace quorell
