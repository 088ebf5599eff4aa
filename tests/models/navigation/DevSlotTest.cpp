/*
 * Checks the hint shown in a development slot, whose sentence and invite link both carry the slot
 * number.
 */
#include "models/navigation/DevSlot.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(DevSlot, theInviteHintNamesTheSlotsScheme)
{
    EXPECT_EQ(devSlotInviteHint(2),
        QStringLiteral("In dev slot 2, an invite link from the email cannot open this slot. Accept the invite from "
                       "Activity here, or open quorell.dev2://invites/accept?token=… with the token from the link."));
    EXPECT_TRUE(devSlotInviteHint(-1).contains(QStringLiteral("quorell.dev-1://")));
}

} // namespace
} // namespace quorell
