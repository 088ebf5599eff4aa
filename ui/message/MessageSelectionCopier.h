#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace quorell {

class Clipboard;

// One per bubble: copies the text the user selected inside the bubble. It
// holds the bubble's view weakly; without it, nothing is copied. Main thread.
class MessageSelectionCopier final
{
public:
    explicit MessageSelectionCopier(Clipboard &clipboard)
        : m_clipboard(clipboard)
    {
    }
    MessageSelectionCopier(const MessageSelectionCopier &) = delete;
    MessageSelectionCopier &operator=(const MessageSelectionCopier &) = delete;

    void setMessageView(QWidget *view) { m_messageView = view; }
    QWidget *messageView() const { return m_messageView; }

    // Sends the platform's copy command to the widget with the keyboard
    // focus when it lies at least partly inside the message view; true when
    // that changed the clipboard. The focused widget copies its own
    // selection: with nothing selected it copies nothing, and this is false.
    bool copySelection() const;

private:
    Clipboard &m_clipboard;
    QPointer<QWidget> m_messageView;
};

} // namespace quorell
