/*
 * Builds the hint by inserting the slot number twice: slot 3 gives "In dev slot 3" and the scheme
 * "quorell.dev3", the form DeepLinkEnvironment describes for that slot.
 */
#include "models/navigation/DevSlot.h"

namespace quorell {

QString devSlotInviteHint(int slot)
{
    const QString number = QString::number(slot);
    return QStringLiteral("In dev slot ") + number
        + QStringLiteral(", an invite link from the email cannot open this slot. ")
        + QStringLiteral("Accept the invite from Activity here, or open quorell.dev") + number
        + QStringLiteral("://invites/accept?token=… ") + QStringLiteral("with the token from the link.");
}

} // namespace quorell
