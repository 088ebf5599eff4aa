#pragma once

#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <any>

class QWidget;

namespace quorell {

class FocusedValueStore;

// What a store tells its window: that store changed what it offers, or,
// with no store, that one went.
class FocusedValueStoreEvent final : public QEvent
{
public:
    explicit FocusedValueStoreEvent(FocusedValueStore *store);
    static QEvent::Type eventType();

    const QPointer<FocusedValueStore> store;
};

// What one widget publishes, kept as the widget's child so that it goes with
// it. Every change of what it offers its window (a value published or
// withdrawn, the widget shown or hidden, the store gone) is told to that
// window by a FocusedValueStoreEvent, which the readers of the window watch.
class FocusedValueStore final : public QObject
{
    Q_OBJECT

public:
    // The widget's store, made on first use; `of` gives null where there is none.
    static FocusedValueStore &on(QWidget &widget);
    static FocusedValueStore *of(const QWidget &widget);

    ~FocusedValueStore() override;

    void publish(const QString &key, std::any value);
    void withdraw(const QString &key);
    const std::any *value(const QString &key) const;
    // The widget whose values these are.
    QWidget &widget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusedValueStore() = default;
    void tellWindow();

    QHash<QString, std::any> m_values;
    QPointer<QWidget> m_toldWindow; // told last; told again, later, when the store goes
};

} // namespace quorell
