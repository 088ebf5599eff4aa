#include "ui/focus/FocusedValues.h"

#include "ui/focus/FocusedValueHub.h"

#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace quorell {

namespace focus {

void publish(QWidget &widget, QLatin1StringView key, std::any value)
{
    FocusedValueHub::instance().publish(widget, QString(key), std::move(value));
}

void withdraw(QWidget &widget, QLatin1StringView key)
{
    FocusedValueHub::instance().withdraw(widget, QString(key));
}

const std::any *find(const QWidget *start, QLatin1StringView key)
{
    const FocusedValueHub &hub = FocusedValueHub::instance();
    const QString name(key);
    for (const QWidget *widget = start; widget; widget = widget->parentWidget()) {
        if (const std::any *value = hub.value(widget, name))
            return value;
    }
    return nullptr;
}

} // namespace focus

FocusedValues::FocusedValues(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusedValues::changed);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusedValues::changed);
    connect(&FocusedValueHub::instance(), &FocusedValueHub::published, this, &FocusedValues::changed);
}

QWidget *FocusedValues::origin()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    QWidget *focused = window->focusWidget();
    return focused ? focused : window;
}

} // namespace quorell
