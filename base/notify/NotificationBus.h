#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>

namespace quorell {

// Cross-screen notifications by name ("tasksDidChange", "threadListShouldRefresh")
// with a payload map. Inject the bus; instance() is the process default for
// the composition root. Main thread only.
class NotificationBus final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantMap &payload)>;

    explicit NotificationBus(QObject *parent = nullptr);

    // Delivers inside this call to the observers of name, in the order they
    // began observing. An error escaping a handler is reported and swallowed.
    void post(const QString &name, const QVariantMap &payload = {});

    // Observes name until context is destroyed or the connection is cut.
    QMetaObject::Connection observe(const QString &name, const QObject *context, Handler handler);

    static NotificationBus &instance();

Q_SIGNALS:
    void posted(const QString &name, const QVariantMap &payload, QPrivateSignal);
};

} // namespace quorell
