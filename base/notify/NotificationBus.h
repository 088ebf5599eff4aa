#pragma once

#include "base/async/Guarded.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>

#include <concepts>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace quorell {

// A cross-screen notification is a type whose fields are its payload, with
// its name for logs:
//   struct TasksDidChange { static constexpr QLatin1StringView name{"tasksDidChange"}; QString wyrleId; };
// clang-format off
template <typename N>
concept Notification = std::is_class_v<N> && std::copy_constructible<N> && requires {
    { N::name } -> std::convertible_to<QLatin1StringView>;
};
// clang-format on

// Delivers notifications between screens and services that do not know each
// other. Posting and observing go by type, so a misspelt notification does
// not compile. Inject the bus; the composition root makes the one of the
// process. Main thread only.
class NotificationBus final : public QObject
{
    Q_OBJECT

public:
    explicit NotificationBus(QObject *parent = nullptr);

    // Delivers inside this call to the observers of N, in the order they
    // began observing. An error escaping a handler is reported and swallowed.
    template <Notification N>
    void post(const N &notification)
    {
        Q_EMIT posted(&typeid(N), &notification, QPrivateSignal());
    }

    // Observes N until context is destroyed or the connection is cut.
    template <Notification N, typename Handler>
        requires(std::invocable<Handler &, const N &>)
    QMetaObject::Connection observe(const QObject *context, Handler handler)
    {
        static_assert(!detail::isCoroutineTask<std::invoke_result_t<Handler &, const N &>>,
            "start a coroutine handler as a task");
        return observeType(typeid(N), QLatin1StringView(N::name), context,
            [handler = std::move(handler)](const void *notification) mutable {
                std::invoke(handler, *static_cast<const N *>(notification));
            });
    }

Q_SIGNALS:
    // One signal for every type keeps a single delivery order: the order of observing.
    void posted(const std::type_info *type, const void *notification, QPrivateSignal);

private:
    QMetaObject::Connection observeType(const std::type_info &type, QLatin1StringView name, const QObject *context,
        std::function<void(const void *)> deliver);
};

} // namespace quorell
