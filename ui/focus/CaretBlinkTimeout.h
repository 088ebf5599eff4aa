#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>

class QCoreApplication;

namespace quorell {

// A caret stops blinking once keys and pointer have rested a while, and
// blinks again at the next key, click or focus change, as GNOME's carets
// do: a window left open with the keyboard in a field then wakes for
// nothing. Qt's carets read the blink from the style hints, so a stop
// there reaches every field at once, and a caret that stops is left shown.
// Watches the whole application while it lives; a person who turned
// blinking off keeps a caret that never blinks.
class CaretBlinkTimeout final : public QObject
{
public:
    // GNOME's own default for cursor-blink-timeout.
    static constexpr std::chrono::milliseconds defaultRestTime{10000};

    explicit CaretBlinkTimeout(QCoreApplication &application, std::chrono::milliseconds restTime = defaultRestTime);
    ~CaretBlinkTimeout() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void inputCame();
    void setBlinking(bool blinking);

    QCoreApplication &m_application;
    // The blink the platform asked for, in milliseconds a cycle.
    const int m_flashTime;
    QTimer m_rest;
    bool m_blinking = true;
};

} // namespace quorell
