/*
 * Builds an approval event out of a run's snapshot by flattening it: chosen top-level fields are
 * copied first, then the entries of the known nested objects fill the keys still free. Since the
 * first value to arrive stays, the order of the steps and of the container list decides which
 * value wins.
 */
#include "localagent/hermes/HermesEventNormalization.h"

#include <QtCore/QStringList>

namespace quorell::HermesEventNormalization {

namespace {

// A field present with a null value is copied too, and then keeps a container's value of that name
// out.
const QStringList &copiedApprovalFields()
{
    static const QStringList keys = {
        QStringLiteral("command"),
        QStringLiteral("cmd"),
        QStringLiteral("shell_command"),
        QStringLiteral("tool_name"),
        QStringLiteral("actions"),
        QStringLiteral("choices"),
        QStringLiteral("approval_id"),
    };
    return keys;
}

const QStringList &approvalContainers()
{
    static const QStringList keys = {
        QStringLiteral("approval_request"),
        QStringLiteral("pending_approval"),
        QStringLiteral("approval"),
        QStringLiteral("last_event_payload"),
        QStringLiteral("request"),
        QStringLiteral("details"),
        QStringLiteral("tool_call"),
        QStringLiteral("action"),
        QStringLiteral("input"),
        QStringLiteral("args"),
    };
    return keys;
}

} // namespace

QJsonObject hermesApprovalRequestEvent(const QJsonObject &snapshot, const QString &runId)
{
    QJsonObject event{{QStringLiteral("event"), QStringLiteral("approval.request")}, {QStringLiteral("run_id"), runId}};
    for (const QString &key : copiedApprovalFields()) {
        if (snapshot.contains(key))
            event.insert(key, snapshot.value(key));
    }
    // The event's own keys, the copied fields and earlier containers win.
    for (const QString &key : approvalContainers()) {
        const QJsonValue container = snapshot.value(key);
        if (!container.isObject())
            continue;
        const QJsonObject entries = container.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!event.contains(it.key()))
                event.insert(it.key(), it.value());
        }
        // The container is also kept whole, replacing an entry of the same name from an earlier
        // container. approvalDetailDictionaries does not look under "pending_approval" or
        // "last_event_payload", so their own texts reach it through the flattened entries.
        event.insert(key, container);
    }
    return event;
}

} // namespace quorell::HermesEventNormalization
