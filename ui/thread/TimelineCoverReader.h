#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace quorell {

class TimelineCoverProbe;

// The invisible watcher behind the timeline: it reports each event that can
// uncover the timeline (its window gaining focus, a modal dialog on it
// closing, its window coming back from minimised, the application becoming
// active) and every move into or out of a window. The opposite events are not
// reported: the probe finds them when asked. Main thread only.
class TimelineCoverReader
{
public:
    class ProbeView;

    TimelineCoverReader(std::shared_ptr<TimelineCoverProbe> probe, std::function<void()> onChange);

    // Makes the probe view as a hidden, empty child of `host` (the timeline's
    // scroll view), which owns it, and points the probe at it. Putting it
    // into the host is its first move, reported when the host has a window.
    ProbeView *make(QWidget &host) const;
    // Gives the view this reader's callback and points the probe at it again.
    void update(ProbeView &view) const;
    // Stops the view's observing; deleting the view does the same.
    static void dismantle(ProbeView &view);

    std::shared_ptr<TimelineCoverProbe> probe;
    std::function<void()> onChange;
};

// Hidden, so it draws nothing, takes no click, scroll or focus, and screen
// readers pass over it.
class TimelineCoverReader::ProbeView final : public QWidget
{
public:
    ProbeView();
    ~ProbeView() override;

    // The native window the view is in now, none while its top-level widget
    // has none.
    QWindow *currentWindow() const;
    // Drops every observer, then watches `window` (none: stops there).
    void observe(QWindow *window);
    int observerCount() const;

    std::function<void()> onChange;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followAncestors();
    void checkMove();
    void reportChange();

    // Each token ends its observer when it goes.
    std::vector<std::unique_ptr<QObject>> m_observers;
    std::vector<QPointer<QWidget>> m_ancestors;
    QPointer<QWindow> m_window;
};

} // namespace quorell
