#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class RisingHost;

// The bar a thread shows after the user stopped a turn: "Add more context?"
// with Steer (the next message steers from the stopped turn) and Dismiss.
// It only reports the choice, once per press; the host records it and
// removes the bar (later, never inside the action). It fades in and rises
// 8 pixels into place when first shown, and never goes back.
class PostCancelSteerPrompt final : public QWidget
{
    Q_OBJECT

public:
    PostCancelSteerPrompt(QString cancelledTurnId, std::function<void(const QString &)> onSteer,
        std::function<void()> onDismiss, QWidget *parent = nullptr);

    const QString &cancelledTurnId() const { return m_cancelledTurnId; }
    RisingHost &rise() const { return *m_rise; }

private:
    QString m_cancelledTurnId;
    std::function<void(const QString &)> m_onSteer;
    std::function<void()> m_onDismiss;
    RisingHost *m_rise;
};

} // namespace quorell
