#pragma once

#include "models/workspace/DevicePlatform.h"

#include <QtCore/QString>

namespace quorell {

// A device that writes drafts: its draft-sync installation id and its kind.
// This device is its installation id on a mac.
struct DraftDevice
{
    QString id{};
    DevicePlatform kind = DevicePlatform::mac;

    friend bool operator==(const DraftDevice &, const DraftDevice &) = default;
};

} // namespace quorell
