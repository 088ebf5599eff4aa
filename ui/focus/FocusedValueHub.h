#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <any>

class QWidget;

namespace quorell {

// Holds what each widget publishes and tells readers of every change. One per
// application, a child of it.
class FocusedValueHub final : public QObject
{
    Q_OBJECT

public:
    static FocusedValueHub &instance();

    void publish(QWidget &widget, const QString &key, std::any value);
    void withdraw(QWidget &widget, const QString &key);
    const std::any *value(const QWidget *widget, const QString &key) const;

Q_SIGNALS:
    void published();

private:
    explicit FocusedValueHub(QObject *parent);
    void forget(const QObject *widget);

    QHash<const QObject *, QHash<QString, std::any>> m_values;
};

} // namespace quorell
