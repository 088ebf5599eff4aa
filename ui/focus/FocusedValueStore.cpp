#include "ui/focus/FocusedValueStore.h"

#include <QtWidgets/QWidget>

namespace quorell {

FocusedValueStore &FocusedValueStore::on(QWidget &widget)
{
    if (FocusedValueStore *store = of(widget))
        return *store;
    // Parented once whole: readers learn of it from the widget's ChildAdded
    // event, and a child still in its constructor is only a QObject there.
    auto *store = new FocusedValueStore;
    store->setParent(&widget);
    return *store;
}

FocusedValueStore *FocusedValueStore::of(const QWidget &widget)
{
    return widget.findChild<FocusedValueStore *>(QString(), Qt::FindDirectChildrenOnly);
}

void FocusedValueStore::publish(const QString &key, std::any value)
{
    m_values.insert(key, std::move(value));
    m_notifier.notify(Field::values);
}

void FocusedValueStore::withdraw(const QString &key)
{
    if (m_values.remove(key))
        m_notifier.notify(Field::values);
}

const std::any *FocusedValueStore::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    return found == m_values.cend() ? nullptr : &*found;
}

} // namespace quorell
