/*
 * Looks up published values by key, starting from the active window's focus widget and climbing
 * its parents. FocusedValues follows the active window through the application's focus signals and
 * filters that window's events, so that store events keep its list of stores current. The list
 * matters only when the window has no focus widget and publishes no such value itself.
 */
#include "ui/focus/FocusedValues.h"

#include "ui/focus/FocusedValueStore.h"

#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace quorell {

namespace focus {

void publish(QWidget &widget, QLatin1StringView key, std::any value)
{
    FocusedValueStore::on(widget).publish(QString(key), std::move(value));
}

void withdraw(QWidget &widget, QLatin1StringView key)
{
    if (FocusedValueStore *store = FocusedValueStore::of(widget))
        store->withdraw(QString(key));
}

const std::any *find(const QWidget *start, QLatin1StringView key)
{
    const QString name(key);
    // parentWidget() does not stop at a window, so a dialog made with a parent also reads what
    // that parent and its ancestors publish.
    for (const QWidget *widget = start; widget; widget = widget->parentWidget()) {
        const FocusedValueStore *store = FocusedValueStore::of(*widget);
        if (const std::any *value = store ? store->value(name) : nullptr)
            return value;
    }
    return nullptr;
}

} // namespace focus

FocusedValues::FocusedValues(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusedValues::windowMoved);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusedValues::windowMoved);
    // Takes up a window that is already active, for which no signal would come.
    windowMoved();
}

FocusedValues::~FocusedValues()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget *FocusedValues::origin()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    QWidget *focused = window->focusWidget();
    return focused ? focused : window;
}

const std::any *FocusedValues::find(QLatin1StringView key) const
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    // With a focus widget, the climb alone decides: a null result is final and the listed stores
    // are not asked.
    if (QWidget *focused = window->focusWidget())
        return focus::find(focused, key);
    if (const std::any *own = focus::find(window, key))
        return own;
    // Focus is nowhere in the window (a click on what takes none, a page
    // that hid the focused field): the window's shown screens still offer
    // their values, as they did to the keys and menus a moment before.
    const QString name(key);
    for (const QPointer<FocusedValueStore> &store : m_windowStores) {
        // A listed store may since have been destroyed, or its widget moved to another window or
        // hidden.
        if (!store || store->widget().window() != window || !store->widget().isVisible())
            continue;
        if (const std::any *value = store->value(name))
            return value;
    }
    return nullptr;
}

bool FocusedValues::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == FocusedValueStoreEvent::eventType()) {
        FocusedValueStore *store = static_cast<FocusedValueStoreEvent *>(event)->store;
        // A destroyed store has left a null pointer in the list; its farewell event, which carries
        // no store, clears it here.
        m_windowStores.removeAll(nullptr);
        if (store && !m_windowStores.contains(store))
            m_windowStores.append(store);
        Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}

void FocusedValues::windowMoved()
{
    QWidget *window = QApplication::activeWindow();
    // Focus moving within one window keeps the list and only announces the change.
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        m_windowStores.clear();
        if (m_window) {
            m_window->installEventFilter(this);
            QMetaObject::invokeMethod(this, &FocusedValues::findWindowStores, Qt::QueuedConnection);
        }
    }
    Q_EMIT changed();
}

void FocusedValues::findWindowStores()
{
    if (!m_window)
        return;
    for (FocusedValueStore *store : m_window->findChildren<FocusedValueStore *>()) {
        // A store may already have been added by an event that came before this queued call.
        if (!m_windowStores.contains(store))
            m_windowStores.append(store);
    }
    Q_EMIT changed();
}

} // namespace quorell
