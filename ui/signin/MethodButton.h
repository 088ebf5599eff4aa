#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

class AccessibilityAnnouncer;

// A full-width card button for one way of signing in: a 16-pixel logo and
// the title, centred on the card surface. Dimmed, it is disabled and drawn
// at 0.45 opacity. Working changes neither look nor enabled state: it sets
// the accessible value "Signing in" and, on turning true, announces it.
class MethodButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 34;
    static constexpr int logoSide = 16;
    static constexpr qreal dimmedOpacity = 0.45;

    // Takes the logo over as a child; it takes no mouse and is hidden from
    // accessibility.
    MethodButton(const QString &title, QWidget *logo, AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);

    QWidget *logo() const { return m_logo; }
    bool isWorking() const { return m_isWorking; }
    void setWorking(bool working);
    bool isDimmed() const { return m_isDimmed; }
    void setDimmed(bool dimmed);
    QString accessibleValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect contentRect() const;

    AccessibilityAnnouncer &m_announcer;
    QWidget *m_logo;
    bool m_isWorking = false;
    bool m_isDimmed = false;
};

} // namespace quorell
