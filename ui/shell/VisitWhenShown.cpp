#include "ui/shell/VisitWhenShown.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

namespace {

// Watches the widget's own show and parent changes, and the expose events of
// the one native window the widget is in now.
class ShownWindowReader final : public QObject
{
public:
    ShownWindowReader(QWidget &widget, std::function<void()> onShown)
        : QObject(&widget)
        , m_widget(widget)
        , m_onShown(std::move(onShown))
    {
        widget.installEventFilter(this);
        check();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_widget && (type == QEvent::Show || type == QEvent::ParentChange))
            check();
        else if (watched == m_window && type == QEvent::Expose)
            check();
        return false;
    }

private:
    // The window's own visibility tells hidden and minimised windows apart
    // from ones a person can see.
    static bool isOnScreen(const QWidget &widget, const QWindow *window)
    {
        return widget.isVisible() && window && window->isVisible() && window->isExposed()
            && !(window->windowStates() & Qt::WindowMinimized);
    }

    void check()
    {
        QWindow *window = m_widget.window()->windowHandle();
        if (window != m_window) {
            // A window the widget left is no longer watched.
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window;
            if (m_window)
                m_window->installEventFilter(this);
        }
        if (!isOnScreen(m_widget, m_window))
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_widget.removeEventFilter(this);
        std::function<void()> onShown = std::move(m_onShown);
        // Gone before the visit runs, so that a visit that shows or hides
        // something cannot bring it back here.
        deleteLater();
        onShown();
    }

    QWidget &m_widget;
    std::function<void()> m_onShown;
    QPointer<QWindow> m_window;
};

} // namespace

void visitWhenShown(QWidget &widget, std::function<void()> visit)
{
    new ShownWindowReader(widget, std::move(visit));
}

} // namespace quorell
