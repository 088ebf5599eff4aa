#pragma once

#include "models/workspace/DevicePlatform.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// A composer draft as the server keeps it. Compared field by field, the
// typing time to the millisecond.
struct RemoteDraft
{
    QString text{};
    QStringList attachmentIds{};
    // The draft-sync installation id of the device that last wrote it.
    QString deviceId{};
    DevicePlatform deviceKind = DevicePlatform::mac;
    QDateTime typedAt{};

    friend bool operator==(const RemoteDraft &, const RemoteDraft &) = default;
};

} // namespace quorell
