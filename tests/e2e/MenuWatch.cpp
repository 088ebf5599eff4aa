/*
 * Polls from a timer for a menu and closes it, so that a step blocked in the menu's own loop gets
 * control back. Each watch ends once, either with a menu closed or with a reason recorded.
 */
#include "tests/e2e/MenuWatch.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/ShownWindows.h"
#include "tests/support/Deadlines.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace quorell::e2e {

namespace {

QString windowName(const QWindow *window)
{
    if (!window)
        return QStringLiteral("none");
    return QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"") + window->title()
        + QStringLiteral("\"") + (window->isExposed() ? QStringLiteral(" exposed") : QStringLiteral(" not exposed"));
}

} // namespace

MenuWatch::MenuWatch(std::function<bool()> ready, std::chrono::milliseconds deadline)
    : m_ready(std::move(ready))
    , m_deadline(test::machineDeadline(deadline))
{
    // The deadline already runs from construction, so the watch has to exist before the step that
    // opens the menu blocks.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { check(); });
    m_timer.start(20);
}

void MenuWatch::check()
{
    // Tested before the deadline, so a menu that is ready on a late tick still counts as closed.
    if (QMenu *menu = shownMenu(); menu && (!m_ready || m_ready())) {
        m_timer.stop();
        m_closedShown = true;
        menu->close();
        return;
    }
    if (!m_deadline.hasExpired())
        return;
    m_timer.stop();
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup) {
        // ended() reads a non-empty text as done, so both ways of giving up must set one.
        m_missed = QStringLiteral("no menu open");
        return;
    }
    QString why = QStringLiteral("never what the road waited for");
    if (!shownMenu()) {
        why = QStringLiteral("never in front: its window ") + windowName(popup->windowHandle())
            + QStringLiteral(", the keyboard's ") + windowName(QGuiApplication::focusWindow());
    }
    m_missed = Person::describe(popup) + QStringLiteral(" open but ") + why;
    popup->close();
}

} // namespace quorell::e2e
