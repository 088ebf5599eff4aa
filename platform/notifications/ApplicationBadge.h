#pragma once

#include <QtCore/QObject>

namespace quorell {

// The application's badge as Linux has it: no count on the app's icon, only
// that something waits for the person, which the main window (the window
// manager's demands-attention state) and the tray item ("NeedsAttention")
// show. It is raised when a notification arrives with a badge and cleared
// wherever the badge label is set to none. Main thread only.
class ApplicationBadge final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isShown() const { return m_shown; }
    void show() { set(true); }
    void clear() { set(false); }

Q_SIGNALS:
    // Emitted after each change, not for a repeat.
    void changed();

private:
    void set(bool shown)
    {
        if (m_shown == shown)
            return;
        m_shown = shown;
        Q_EMIT changed();
    }

    bool m_shown = false;
};

} // namespace quorell
