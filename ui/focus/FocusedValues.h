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

class FocusedValueStore;

// A key names one focused value and fixes its type:
//
//     struct StopTurnKey {
//         using Value = std::function<void()>;
//         static constexpr QLatin1StringView name{"StopTurnKey"};
//     };
// clang-format off
template <typename K>
concept FocusedValueKey = requires {
    typename K::Value;
    { K::name } -> std::convertible_to<QLatin1StringView>;
};
// clang-format on

namespace focus {
void publish(QWidget &widget, QLatin1StringView key, std::any value);
void withdraw(QWidget &widget, QLatin1StringView key);
// The value of the nearest widget from `start` up its parents that publishes
// the key, or null.
const std::any *find(const QWidget *start, QLatin1StringView key);
} // namespace focus

// A screen publishes a value on its own widget; none withdraws it. The value
// lives until withdrawn or until the widget is destroyed.
template <FocusedValueKey K>
void publishFocusedValue(QWidget &widget, std::optional<typename K::Value> value)
{
    if (value)
        focus::publish(widget, K::name, std::any(std::move(*value)));
    else
        focus::withdraw(widget, K::name);
}

// The values the key window's focus publishes: key by key, those of its focus
// widget or of that widget's nearest ancestor that publishes one. A window
// with no focus widget offers its own, else those of its shown widgets that
// publish one (the first found). With no active window every value is absent.
class FocusedValues final : public QObject
{
    Q_OBJECT

public:
    explicit FocusedValues(QObject *parent = nullptr);
    ~FocusedValues() override;

    template <FocusedValueKey K>
    std::optional<typename K::Value> value() const
    {
        const auto *found = std::any_cast<typename K::Value>(find(K::name));
        if (!found)
            return std::nullopt;
        return *found;
    }

    // Where lookups start: the focus widget of the active window, else that
    // window itself. A popup menu that is open does not move it.
    static QWidget *origin();

Q_SIGNALS:
    // Focus moved, the active window changed, or a widget of the active
    // window published, withdrew, showed or hid its values: any value may
    // read differently now.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::any *find(QLatin1StringView key) const;
    void windowMoved();
    // The window's stores as they are once the loop turns: a focus change
    // may come from inside a widget's destruction, where its tree is no
    // place to search.
    void findWindowStores();

    QPointer<QWidget> m_window;                        // the active window, watched for its stores' news
    QList<QPointer<FocusedValueStore>> m_windowStores; // found, then heard from
};

} // namespace quorell
