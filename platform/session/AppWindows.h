#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

namespace quorell {

// One of the application's windows as the change feed's eligibility sees it.
struct AppWindowState
{
    // A window that the user works in, as opposed to a tool window, a popup
    // or a splash screen.
    bool canBecomeMain = false;
    // On screen, as far as the application knows; false while the
    // application is hidden. A window covered by others still counts.
    bool visible = false;
    bool minimized = false;

    friend bool operator==(const AppWindowState &, const AppWindowState &) = default;
};

// The application's windows and the moments their state may have changed.
// Main thread only.
class AppWindows : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The windows in the application's order.
    virtual QList<AppWindowState> windows() const = 0;
    // Begins following the windows: `changed` is emitted from then on.
    virtual void start() = 0;

Q_SIGNALS:
    // A window was shown, hidden, exposed, covered, minimised, restored or
    // activated, or the application was hidden or shown again. Emitted after
    // the change: `windows()` already reflects it.
    void changed();
};

} // namespace quorell
