#pragma once

#include "models/timeline/SystemStatusCardViewModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class AccessibilityAnnouncer;
class PlainSymbolButton;
class RetryButton;
class SystemStatusBadge;
class SystemStatusIcon;

// A status that only this computer observed of the local stream, as a row
// between the messages: its symbol on a ringed circle, the title with a
// badge word, the message, the detail and an optional fourth line, in a
// panel, and a dismiss button when the status can be dismissed and the
// timeline gave a handler. Screen readers see one element with the view
// model's label, a hint and, when dismissable, a "Dismiss" action. A status
// about a message that never went out offers "Retry" too, when the timeline
// gave a handler for it.
class SystemStatusRow final : public QWidget
{
    Q_OBJECT

public:
    // A card that asks for attention is told through the announcer as an
    // alert when it first shows, wherever the focus is.
    explicit SystemStatusRow(AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);

    void setInputs(const SystemStatusCardViewModel &status, std::optional<std::function<void()>> onDismiss,
        std::optional<std::function<void()>> onRetry = std::nullopt);

    const SystemStatusCardViewModel &status() const { return m_status; }
    bool isDismissable() const;
    // Calls the handler when dismissable; the button and the accessibility
    // action both come here.
    void dismiss();
    bool offersRetry() const;
    // Calls the retry handler when there is one.
    void retry();
    QString accessibilityHint() const;

private:
    AccessibilityAnnouncer &m_announcer;
    SystemStatusCardViewModel m_status;
    // The card last told, so that one drawn again is not told again.
    QString m_toldId;
    std::optional<std::function<void()>> m_onDismiss;
    std::optional<std::function<void()>> m_onRetry;
    SystemStatusIcon *m_icon;
    QLabel *m_title;
    SystemStatusBadge *m_badge;
    QLabel *m_message;
    QLabel *m_detail;
    QLabel *m_nonDurable;
    PlainSymbolButton *m_dismiss;
    RetryButton *m_retry;
};

} // namespace quorell
