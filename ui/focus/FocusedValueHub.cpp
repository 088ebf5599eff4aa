#include "ui/focus/FocusedValueHub.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace quorell {

FocusedValueHub::FocusedValueHub(QObject *parent)
    : QObject(parent)
{
}

FocusedValueHub &FocusedValueHub::instance()
{
    static QPointer<FocusedValueHub> hub;
    if (!hub) {
        Q_ASSERT(QCoreApplication::instance());
        hub = new FocusedValueHub(QCoreApplication::instance());
    }
    return *hub;
}

void FocusedValueHub::publish(QWidget &widget, const QString &key, std::any value)
{
    auto entry = m_values.find(&widget);
    if (entry == m_values.end()) {
        entry = m_values.insert(&widget, {});
        // Only the address is used once the widget is going.
        connect(&widget, &QObject::destroyed, this, [this](QObject *gone) { forget(gone); });
    }
    entry->insert(key, std::move(value));
    Q_EMIT published();
}

void FocusedValueHub::withdraw(QWidget &widget, const QString &key)
{
    const auto entry = m_values.find(&widget);
    if (entry == m_values.end() || !entry->remove(key))
        return;
    Q_EMIT published();
}

const std::any *FocusedValueHub::value(const QWidget *widget, const QString &key) const
{
    const auto entry = m_values.constFind(widget);
    if (entry == m_values.cend())
        return nullptr;
    const auto found = entry->constFind(key);
    return found == entry->cend() ? nullptr : &*found;
}

// A widget that goes while focus is inside it moves focus, which readers
// follow; one elsewhere changes no value that is read.
void FocusedValueHub::forget(const QObject *widget)
{
    m_values.remove(widget);
}

} // namespace quorell
