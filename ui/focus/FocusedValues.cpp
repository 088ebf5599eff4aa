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
    connect(qApp, &QApplication::focusChanged, this, &FocusedValues::chainMoved);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusedValues::chainMoved);
    watchChain();
}

FocusedValues::~FocusedValues()
{
    unwatchChain();
}

QWidget *FocusedValues::origin()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    QWidget *focused = window->focusWidget();
    return focused ? focused : window;
}

bool FocusedValues::eventFilter(QObject *watched, QEvent *event)
{
    const bool storeAdded = event->type() == QEvent::ChildAdded
                            && qobject_cast<FocusedValueStore *>(static_cast<QChildEvent *>(event)->child());
    if (storeAdded)
        chainMoved();
    return QObject::eventFilter(watched, event);
}

void FocusedValues::chainMoved()
{
    unwatchChain();
    watchChain();
    Q_EMIT changed();
}

// Only the focus chain can change a value that is read: its widgets are
// watched for a store that appears, and their stores for every publication.
// A widget that moves elsewhere is hidden, which moves focus too.
void FocusedValues::watchChain()
{
    for (QWidget *widget = origin(); widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_chain.append(widget);
        if (FocusedValueStore *store = FocusedValueStore::of(*widget))
            m_storeConnections.append(connect(store, &FocusedValueStore::changed, this, &FocusedValues::changed));
    }
}

void FocusedValues::unwatchChain()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_chain)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_chain.clear();
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
}

} // namespace quorell
