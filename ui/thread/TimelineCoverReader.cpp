/*
 * Watches the native window a hidden child widget sits in and calls back when that window may have
 * become uncovered or has changed. Event filters on the view's ancestors lead to checkMove, which
 * compares the current window with the last one seen and, on a change, renews the observers and
 * reports. The observers are owned QObjects whose destruction ends their connections or filter, so
 * clearing the list is enough to stop watching. The callback carries no state: its receiver has to
 * ask the probe.
 */
#include "ui/thread/TimelineCoverReader.h"

#include "ui/thread/TimelineCoverProbe.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <utility>

namespace quorell {

namespace {

// Reports the hiding of a modal dialog whose parent is the watched window:
// Qt has no signal for it, so the token filters the application's events.
class ModalDialogEndToken final : public QObject
{
public:
    ModalDialogEndToken(QWindow *window, std::function<void()> onEnd)
        : m_window(window)
        , m_onEnd(std::move(onEnd))
    {
        // No matching removal is needed: Qt drops an event filter when its object is destroyed.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || !m_window)
            return false;
        // The application filter sees every object's events, widgets included; only those of a
        // QWindow pass this cast.
        const auto *dialog = qobject_cast<const QWindow *>(watched);
        if (dialog && dialog->transientParent() == m_window && dialog->modality() != Qt::NonModal) {
            // The report may end this token.
            const std::function<void()> onEnd = m_onEnd;
            onEnd();
        }
        // The event is observed, not consumed, so the dialog still hides as usual.
        return false;
    }

private:
    QPointer<QWindow> m_window;
    std::function<void()> m_onEnd;
};

} // namespace

TimelineCoverReader::TimelineCoverReader(std::shared_ptr<TimelineCoverProbe> probe, std::function<void()> onChange)
    : probe(std::move(probe))
    , onChange(std::move(onChange))
{
}

TimelineCoverReader::ProbeView *TimelineCoverReader::make(QWidget &host) const
{
    auto *view = new ProbeView;
    view->onChange = onChange;
    // Callback and probe are set before setParent, which sends ParentChange at once: if the host
    // has a window, the report runs inside that call and may already ask the probe.
    probe->view = view;
    view->setParent(&host);
    view->move(host.rect().center());
    return view;
}

void TimelineCoverReader::update(ProbeView &view) const
{
    view.onChange = onChange;
    probe->view = &view;
}

void TimelineCoverReader::dismantle(ProbeView &view)
{
    view.observe(nullptr);
}

TimelineCoverReader::ProbeView::ProbeView()
{
    // Hidden explicitly, so that showing the host later does not show this child along with it.
    setVisible(false);
    resize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

TimelineCoverReader::ProbeView::~ProbeView()
{
    observe(nullptr);
}

QWindow *TimelineCoverReader::ProbeView::currentWindow() const
{
    return window()->windowHandle();
}

int TimelineCoverReader::ProbeView::observerCount() const
{
    return int(m_observers.size());
}

void TimelineCoverReader::ProbeView::observe(QWindow *window)
{
    // Runs first even for the same window, so observers do not pile up and no report comes from a
    // window left behind.
    m_observers.clear();
    if (!window)
        return;
    const QPointer<QWindow> watched(window);
    // The observers hold the view weakly: a report after it went does nothing.
    const QPointer<ProbeView> self(this);
    const auto report = [self] {
        if (self)
            self->reportChange();
    };

    auto focus = std::make_unique<QObject>();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, focus.get(), [report, watched](QWindow *focused) {
        // Focus leaving the window, or going to another one, covers the timeline and is passed
        // over here.
        if (watched && focused == watched)
            report();
    });
    m_observers.push_back(std::move(focus));

    m_observers.push_back(std::make_unique<ModalDialogEndToken>(window, report));

    auto restored = std::make_unique<QObject>();
    connect(window, &QWindow::windowStateChanged, restored.get(),
        [report, wasMinimized = bool(window->windowStates() & Qt::WindowMinimized)](Qt::WindowState state) mutable {
            const bool minimized = state == Qt::WindowMinimized;
            // Reports only the step out of minimised. Normal to minimised swaps false for true and
            // stays silent; minimised to normal swaps true for false and reports; maximised to
            // normal finds false and stays silent.
            if (std::exchange(wasMinimized, minimized) && !minimized)
                report();
        });
    m_observers.push_back(std::move(restored));

    auto active = std::make_unique<QObject>();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, active.get(), [report](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            report();
    });
    m_observers.push_back(std::move(active));
}

bool TimelineCoverReader::ProbeView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The base class handles the event first. The view filters its ancestors but not itself, so
    // its own change of parent has to be caught here.
    if (event->type() == QEvent::ParentChange) {
        followAncestors();
        checkMove();
    }
    return handled;
}

bool TimelineCoverReader::ProbeView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        followAncestors();
        checkMove();
        break;
    case QEvent::Show:
    // The native window can appear or be replaced without any change of parent; checkMove ignores
    // the event if the window is still the same.
    case QEvent::WinIdChange:
        checkMove();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// A move of any ancestor can take the view to another window, and the
// top-level widget gets its native window only when it is first shown.
void TimelineCoverReader::ProbeView::followAncestors()
{
    // The old chain is released first, or widgets the view no longer sits in would go on sending
    // it events.
    for (const QPointer<QWidget> &ancestor : m_ancestors)
        if (ancestor)
            ancestor->removeEventFilter(this);
    m_ancestors.clear();
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_ancestors.emplace_back(ancestor);
    }
}

void TimelineCoverReader::ProbeView::checkMove()
{
    QWindow *window = currentWindow();
    if (window == m_window)
        return;
    m_window = window;
    // The new window is observed before the report, so a change that the callback sets off in it
    // is not missed.
    observe(window);
    reportChange();
}

void TimelineCoverReader::ProbeView::reportChange()
{
    if (onChange)
        onChange();
}

} // namespace quorell
