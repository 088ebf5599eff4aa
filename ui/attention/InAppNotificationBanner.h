#pragma once

#include "models/notifications/InAppNotificationPayload.h"

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// One banner card of the notification overlay: a symbol, the title and
// body, Deny and Approve, and a close button, on a rounded card with a
// shadow. A click anywhere on the card but its buttons is a tap. Keeps no
// state; only the overlay makes it.
class InAppNotificationBanner final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> onTap;
        std::function<void()> onApprove;
        std::function<void()> onDeny;
        std::function<void()> onDismiss;
    };

    // Room around the card for its shadow, which reaches further down.
    static constexpr QMargins shadowMargins{8, 2, 8, 16};

    InAppNotificationBanner(InAppNotificationPayload notification, Callbacks callbacks, QWidget *parent = nullptr);

    const InAppNotificationPayload &notification() const { return m_notification; }
    // The card, without its shadow.
    QRect cardRect() const { return rect().marginsRemoved(shadowMargins); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    InAppNotificationPayload m_notification;
    Callbacks m_callbacks;
    bool m_pressed = false;
};

} // namespace quorell
