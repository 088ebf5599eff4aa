#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace quorell {

class Clock;
class CopyFeedback;
class MiddleElidedLabel;

// A title, the value on one line with its middle elided (never selectable:
// the selection would be a copy nobody conceals), and a copy button that
// shows a check mark for two seconds after each copy.
class CopyRow final : public QWidget
{
    Q_OBJECT

public:
    CopyRow(const QString &title, const std::optional<QString> &shown, std::function<void()> copy, Clock &clock,
        QWidget *parent = nullptr);

    QToolButton *copyButton() const { return m_button; }
    MiddleElidedLabel *valueLabel() const { return m_value; }
    bool showsCopied() const;

private:
    void showFeedback();

    CopyFeedback *m_feedback;
    QToolButton *m_button;
    MiddleElidedLabel *m_value = nullptr;
};

} // namespace quorell
