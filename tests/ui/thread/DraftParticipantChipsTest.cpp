/*
 * Lays out nine chips in a window wider than the row limit, in each colour scheme, and checks
 * wrapping, spacing, fill and the remove button. The callback collects removed members across both
 * passes, and the list is compared at the end.
 */
#include "ui/thread/DraftParticipantChips.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Role and joining time are the same for each member, so id and name are what tell two of them
// apart.
WyrleMember draftMember(const QString &userId, const QString &name)
{
    return {.userId = userId,
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .name = name};
}

TEST(DraftParticipantChips, ChipsWrapWithin420AndRemoveHandsOverOnlyTheirMember)
{
    QList<WyrleMember> members;
    for (int i = 0; i < 9; ++i)
        members.append(draftMember(QStringLiteral("u%1").arg(i), QStringLiteral("<b>Person %1</b>").arg(i)));
    // Lives outside the loop, so it ends with one entry for each scheme.
    QList<WyrleMember> removed;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        DraftParticipantChips chips(members, [&](const WyrleMember &member) { removed.append(member); });
        chips.setAutoFillBackground(true);
        chips.resize(640, 200);
        chips.show();
        // Lets the layout settle before any geometry is read.
        QCoreApplication::processEvents();

        const auto flow = chips.findChild<QWidget *>(QStringLiteral("draft-participant-flow"));
        EXPECT_LE(flow->width(), DraftParticipantChips::maxFlowWidth);
        EXPECT_EQ(flow->x(), (chips.width() - flow->width()) / 2) << "centred";
        const auto chipWidgets = chips.findChildren<QWidget *>(QStringLiteral("draft-participant-chip"));
        ASSERT_EQ(chipWidgets.size(), members.size());
        int rows = 1;
        for (int i = 1; i < chipWidgets.size(); ++i) {
            const QRect previous = chipWidgets[i - 1]->geometry();
            const QRect chip = chipWidgets[i]->geometry();
            EXPECT_LE(chip.right(), flow->width());
            // A lower top edge marks a new row. QRect's right() and bottom() name the last pixel
            // inside, hence the extra 1: a chip at x 0 and 100 wide has right() 99, and the next
            // starts at 108.
            if (chip.y() > previous.y()) {
                ++rows;
                EXPECT_EQ(chip.x(), 0);
                EXPECT_EQ(chip.y(), previous.bottom() + 1 + 8);
            } else {
                EXPECT_EQ(chip.x(), previous.right() + 1 + 8);
            }
        }
        EXPECT_GE(rows, 2);
        // Names are plain text, never markup.
        EXPECT_EQ(chipWidgets[0]->findChildren<QLabel *>().last()->textFormat(), Qt::PlainText);
        test::grabAndSave(chips,
            scheme == ColorScheme::dark ? QStringLiteral("DraftParticipantChipsDark")
                                        : QStringLiteral("DraftParticipantChipsLight"));
        // Chip geometry is relative to the flow, so it is moved by the flow's position to match
        // the grab of the whole widget.
        const QRect chipRect = chipWidgets[1]->geometry().translated(flow->pos());
        EXPECT_TRUE(test::nearColor(chips.grab().toImage().pixelColor(chipRect.left() + 4, chipRect.center().y()),
            stoneColor(StoneColor::surface, scheme)));

        // Index 4 is the member with id u4, neither first nor last, so a mix-up of positions would
        // show in the final comparison.
        QTest::mouseClick(chipWidgets[4]->findChild<QAbstractButton *>(QStringLiteral("draft-participant-remove")),
            Qt::LeftButton);
    }
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed[0], members[4]);
    EXPECT_EQ(removed[1], members[4]);
}

} // namespace
} // namespace quorell
