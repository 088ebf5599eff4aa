#include "base/notify/NotificationBus.h"

#include "base/async/Guarded.h"

namespace quorell {

NotificationBus::NotificationBus(QObject *parent)
    : QObject(parent)
{
}

void NotificationBus::post(const QString &name, const QVariantMap &payload)
{
    Q_EMIT posted(name, payload, QPrivateSignal());
}

QMetaObject::Connection NotificationBus::observe(const QString &name, const QObject *context, Handler handler)
{
    Q_ASSERT(context);
    // One signal for every name keeps a single delivery order: the order of observing.
    return connect(this, &NotificationBus::posted, context,
        guarded([name, handler = std::move(handler)](const QString &postedName, const QVariantMap &payload) {
            if (postedName == name)
                handler(payload);
        }),
        Qt::DirectConnection);
}

NotificationBus &NotificationBus::instance()
{
    static NotificationBus bus;
    return bus;
}

} // namespace quorell
