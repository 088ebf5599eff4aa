#pragma once

#include <QtCore/QString>

namespace quorell {

// Why an emailed invite link cannot open a development slot's build, and
// how to accept the invite there instead.
QString devSlotInviteHint(int slot);

} // namespace quorell
