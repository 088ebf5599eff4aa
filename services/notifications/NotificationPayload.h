#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

namespace quorell {

// A notification payload's text under key; a value of another kind counts
// as absent.
inline std::optional<QString> notificationPayloadText(const QVariantMap &payload, const QString &key)
{
    const auto found = payload.constFind(key);
    if (found == payload.cend() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

} // namespace quorell
