#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <any>

class QWidget;

namespace quorell {

// What one widget publishes, kept as the widget's child so that it goes with
// it. Readers watch only the stores on their focus chain.
class FocusedValueStore final : public QObject
{
    Q_OBJECT

public:
    // The widget's store, made on first use; `of` gives null where there is none.
    static FocusedValueStore &on(QWidget &widget);
    static FocusedValueStore *of(const QWidget &widget);

    void publish(const QString &key, std::any value);
    void withdraw(const QString &key);
    const std::any *value(const QString &key) const;

    enum class Field { values };

Q_SIGNALS:
    void changed(FocusedValueStore::Field field);

private:
    FocusedValueStore() = default;

    FieldNotifier<FocusedValueStore, Field> m_notifier{*this, &FocusedValueStore::changed};
    QHash<QString, std::any> m_values;
};

} // namespace quorell
