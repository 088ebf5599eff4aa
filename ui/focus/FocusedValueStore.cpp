/*
 * Keeps one widget's published values in a child object and tells the widget's window of each
 * change. Events go out at once while the store lives, and through the event queue when it is
 * destroyed.
 */
#include "ui/focus/FocusedValueStore.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace quorell {

FocusedValueStore &FocusedValueStore::on(QWidget &widget)
{
    if (FocusedValueStore *store = of(widget))
        return *store;
    auto *store = new FocusedValueStore;
    store->setParent(&widget);
    // A widget shown or hidden offers its window its values or takes them back.
    widget.installEventFilter(store);
    return *store;
}

FocusedValueStore *FocusedValueStore::of(const QWidget &widget)
{
    // Direct children only, or a store belonging to a nested widget could be taken for this
    // widget's own.
    return widget.findChild<FocusedValueStore *>(QString(), Qt::FindDirectChildrenOnly);
}

FocusedValueStoreEvent::FocusedValueStoreEvent(FocusedValueStore *store)
    : QEvent(eventType())
    , store(store)
{
}

QEvent::Type FocusedValueStoreEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The widget is partly gone by now: the window hears of it once it is.
FocusedValueStore::~FocusedValueStore()
{
    if (m_toldWindow)
        QCoreApplication::postEvent(m_toldWindow, new FocusedValueStoreEvent(nullptr));
}

void FocusedValueStore::publish(const QString &key, std::any value)
{
    m_values.insert(key, std::move(value));
    tellWindow();
}

void FocusedValueStore::withdraw(const QString &key)
{
    // Withdrawing a key that was not there is no news.
    if (m_values.remove(key))
        tellWindow();
}

const std::any *FocusedValueStore::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    return found == m_values.cend() ? nullptr : &*found;
}

QWidget &FocusedValueStore::widget() const
{
    // The cast holds because only on() can make a store, and it parents the store to a widget.
    return *static_cast<QWidget *>(parent());
}

bool FocusedValueStore::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && !m_values.isEmpty())
        tellWindow();
    return QObject::eventFilter(watched, event);
}

void FocusedValueStore::tellWindow()
{
    // Remembered for the destructor, which can no longer ask the widget for its window. The event
    // lives on the stack, as sendEvent returns only after delivery.
    m_toldWindow = widget().window();
    FocusedValueStoreEvent told(this);
    QCoreApplication::sendEvent(m_toldWindow, &told);
}

} // namespace quorell
