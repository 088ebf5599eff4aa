#pragma once

#include "ui/cards/ApprovalBlockContent.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class QAbstractButton;

namespace quorell {

// The answer buttons of an asking approval card and its Details toggle,
// placed by hand: answers and choices stack; one or two primary buttons take
// the first arrangement that fits the width (see approvalblock::arrangementFor).
// Compact layouts stretch each button's label to the width it is given.
class ApprovalBlockControls final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stackSpacing = 8;
    static constexpr int rowSpacing = 8;
    static constexpr int compactSpacing = 4;

    // Takes the buttons and the toggle (may be null) over as children.
    ApprovalBlockControls(approvalblock::Controls kind, QList<QAbstractButton *> buttons, QAbstractButton *toggle,
        QWidget *parent = nullptr);

    void setEnvironment(bool compact, bool accessibilityTextSize);
    // The arrangement at the current width; stacked for answers and choices.
    approvalblock::Arrangement arrangement() const { return arrangementAt(width()); }
    const QList<QAbstractButton *> &buttons() const { return m_buttons; }
    QAbstractButton *toggle() const { return m_toggle; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement
    {
        QList<QRect> buttons;
        QRect toggle;
        int height = 0;
    };

    approvalblock::Arrangement arrangementAt(int width) const;
    Placement placementAt(int width) const;
    Placement stackedPlacement(int width) const;
    Placement rowPlacement(int width, bool toggleInRow) const;
    int rowWidth() const;
    QSize toggleSize() const;

    approvalblock::Controls m_kind;
    QList<QAbstractButton *> m_buttons;
    QAbstractButton *m_toggle;
    bool m_compact = false;
    bool m_accessibilityTextSize = false;
};

} // namespace quorell
