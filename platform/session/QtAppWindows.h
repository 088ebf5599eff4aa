#pragma once

#include "platform/session/AppWindows.h"

class QEvent;
class QWindow;

namespace quorell {

// The application's top-level Qt windows. A main window is a plain
// `Qt::Window` (not a dialog, tool window, popup or splash screen); while the
// application is hidden no window is visible. Qt hides a window before it
// closes or is destroyed, so a closing window has already stopped counting
// when `changed` is emitted. Without a GUI application there are no windows.
class QtAppWindows final : public AppWindows
{
    Q_OBJECT

public:
    explicit QtAppWindows(QObject *parent = nullptr);

    // A plain window that the user works in.
    static bool canBecomeMain(const QWindow &window);

    QList<AppWindowState> windows() const override;
    // Watches the windows' show, hide, expose, state and activation events
    // and the application's state. A second call changes nothing.
    void start() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_started = false;
};

} // namespace quorell
