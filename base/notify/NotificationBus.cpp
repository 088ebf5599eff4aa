/*
 * Connects observers with erased types to the one posted signal; each connection ignores types
 * other than its own and reports what its handler throws, so later observers still run.
 */
#include "base/notify/NotificationBus.h"

#include "base/async/Guarded.h"

#include <exception>

namespace quorell {

NotificationBus::NotificationBus(QObject *parent)
    : QObject(parent)
{
}

QMetaObject::Connection NotificationBus::observeType(const std::type_info &type, QLatin1StringView name,
    const QObject *context, std::function<void(const void *)> deliver)
{
    Q_ASSERT(context);
    return connect(
        this, &NotificationBus::posted, context,
        [&type, origin = QStringLiteral("an observer of %1").arg(name),
            deliver = std::move(deliver)](const std::type_info *postedType, const void *notification) {
            // Compares the type_info objects, not their addresses: one type may have several
            // across library boundaries.
            if (*postedType != type)
                return;
            try {
                deliver(notification);
            } catch (...) {
                reportEscapedError(std::current_exception(), origin);
            }
        },
        Qt::DirectConnection);
}

} // namespace quorell
