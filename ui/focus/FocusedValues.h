#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <any>
#include <concepts>
#include <optional>

class QEvent;
class QWidget;

namespace quorell {

// A key names one focused value and fixes its type:
//
//     struct StopTurnKey {
//         using Value = std::function<void()>;
//         static constexpr QLatin1StringView name{"StopTurnKey"};
//     };
template<typename K>
concept FocusedValueKey = requires {
    typename K::Value;
    { K::name } -> std::convertible_to<QLatin1StringView>;
};

namespace focus {
void publish(QWidget &widget, QLatin1StringView key, std::any value);
void withdraw(QWidget &widget, QLatin1StringView key);
// The value of the nearest widget from `start` up its parents that publishes
// the key, or null.
const std::any *find(const QWidget *start, QLatin1StringView key);
} // namespace focus

// A screen publishes a value on its own widget; none withdraws it. The value
// lives until withdrawn or until the widget is destroyed.
template<FocusedValueKey K>
void publishFocusedValue(QWidget &widget, std::optional<typename K::Value> value)
{
    if (value)
        focus::publish(widget, K::name, std::any(std::move(*value)));
    else
        focus::withdraw(widget, K::name);
}

// The values the key window's focus publishes: those of its focus widget or,
// key by key, of that widget's nearest ancestor that publishes one. With no
// active window every value is absent.
class FocusedValues final : public QObject
{
    Q_OBJECT

public:
    explicit FocusedValues(QObject *parent = nullptr);
    ~FocusedValues() override;

    template<FocusedValueKey K>
    std::optional<typename K::Value> value() const
    {
        const auto *found = std::any_cast<typename K::Value>(focus::find(origin(), K::name));
        if (!found)
            return std::nullopt;
        return *found;
    }

    // Where lookups start: the focus widget of the active window, else that
    // window itself. A popup menu that is open does not move it.
    static QWidget *origin();

Q_SIGNALS:
    // Focus moved, the active window changed, or a widget on the focus chain
    // published or withdrew a value: any value may read differently now.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chainMoved();
    void watchChain();
    void unwatchChain();

    QList<QPointer<QWidget>> m_chain;
    QList<QMetaObject::Connection> m_storeConnections;
};

} // namespace quorell
