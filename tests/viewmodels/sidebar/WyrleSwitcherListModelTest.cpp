/*
 * Checks WyrleSwitcherListModel through the fields it is given: which rows can move and where to,
 * what a drop does, which row is the drop target and how tall the popup asks to be. The fixture
 * builds those fields with callbacks that read and write its own members, so a test sets the
 * activities in active and finds the requested moves in moves. The model does not reorder the list
 * in these tests; it hands an id and an index to onMoveWyrle. Each test builds its own models, and
 * the height test uses temporary ones.
 */
#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include "tests/viewmodels/sidebar/WyrleSwitcherFixture.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Entry = WyrleSwitcherListModel::MoveEntry;
using test::switcherWyrle;

// The index is the row the wyrle should end at, counted over the whole list with the defaults
// included: row 3 moves up to 2 and down to 4.
Entry switcherMoveUp(int index)
{
    return {QStringLiteral("Move Up"), index};
}

Entry switcherMoveDown(int index)
{
    return {QStringLiteral("Move Down"), index};
}

// Two default wyrles first, as the host keeps them, then three of the user's.
class WyrleSwitcherListModelTest : public ::testing::Test
{
protected:
    // Both callbacks capture the fixture, so the fields and any model built from them must not
    // outlive the test. In return, changes to active show without building new fields.
    WyrleSwitcherListFields fields(QList<Wyrle> wyrles)
    {
        return {
            .wyrles = std::move(wyrles),
            .current = [this](const QString &id) -> std::optional<ConversationActivity> {
                // An id outside active has no activity, which is how a row without an activity
                // line is set up.
                if (!active.contains(id))
                    return std::nullopt;
                return ConversationActivity::moving(QStringLiteral("Sent to Ada"));
            },
            .onMoveWyrle = [this](const QString &id,
                               int index) { moves << QStringLiteral("%1 %2").arg(id).arg(index); },
        };
    }

    // The positions matter to the expectations below: the defaults hold rows 0 and 1, while a, b
    // and c hold rows 2, 3 and 4.
    const QList<Wyrle> wyrles{switcherWyrle("home", "Home", true), switcherWyrle("work", "Work", true),
        switcherWyrle("a", "A"), switcherWyrle("b", "B"), switcherWyrle("c", "C")};
    QSet<QString> active;
    QStringList moves;
};

TEST_F(WyrleSwitcherListModelTest, MenuEntriesMoveOneStepAndNeverAboveTheDefaults)
{
    const WyrleSwitcherListModel model(fields(wyrles));
    const QList<QList<Entry>> expected{
        {},                                       // a default wyrle has no menu
        {},                                       //
        {switcherMoveDown(3)},                    // directly below a default wyrle: no "Move Up"
        {switcherMoveUp(2), switcherMoveDown(4)}, //
        {switcherMoveUp(3)},                      // the last row: no "Move Down"
    };
    // The expected lists are matched by position, so there must be one for each of the five
    // wyrles.
    for (int index = 0; index < wyrles.size(); ++index) {
        EXPECT_EQ(model.moveEntries(index), expected.at(index)) << index;
        EXPECT_EQ(model.isMovable(index), index >= 2) << index;
    }

    const WyrleSwitcherListModel alone(fields({switcherWyrle("a", "A")}));
    EXPECT_TRUE(alone.moveEntries(0).isEmpty()) << "a single wyrle has nowhere to go";
    const WyrleSwitcherListModel noDefaults(fields({switcherWyrle("a", "A"), switcherWyrle("b", "B")}));
    // Without defaults row 0 is an ordinary row: it can move down to 1, and row 1 can move up to
    // 0.
    EXPECT_EQ(noDefaults.moveEntries(0), QList<Entry>{switcherMoveDown(1)});
    EXPECT_EQ(noDefaults.moveEntries(1), QList<Entry>{switcherMoveUp(0)});
}

TEST_F(WyrleSwitcherListModelTest, ADropMovesTheDraggedWyrleToTheRowsIndex)
{
    struct Case
    {
        const char *name;
        QStringList items;
        const char *row;
        bool accepted;
        QStringList moves;
    };
    // The index reported is that of the row dropped on, in the full list: a is row 2, so dropping
    // c there asks for "c 2". A drop on the wyrle's own row still counts as accepted and asks for
    // the index it already has. Each refused drop leaves moves empty.
    const QList<Case> cases{
        {"onto another row", {QStringLiteral("c")}, "a", true, {QStringLiteral("c 2")}},
        {"onto its own row", {QStringLiteral("b")}, "b", true, {QStringLiteral("b 3")}},
        {"onto a default row: the host clamps", {QStringLiteral("c")}, "home", true, {QStringLiteral("c 0")}},
        {"only the first item counts", {QStringLiteral("a"), QStringLiteral("c")}, "b", true, {QStringLiteral("a 3")}},
        {"no items", {}, "a", false, {}},
        {"a default wyrle", {QStringLiteral("work")}, "c", false, {}},
        {"an id not in the list", {QStringLiteral("zzz")}, "a", false, {}},
        {"a row no longer in the list", {QStringLiteral("a")}, "gone", false, {}},
    };
    for (const Case &c : cases) {
        // The list belongs to the fixture and is shared by the cases, so moves of the case before
        // would otherwise be counted again.
        moves.clear();
        WyrleSwitcherListModel model(fields(wyrles));
        EXPECT_EQ(model.drop(c.items, QString::fromUtf8(c.row)), c.accepted) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
}

TEST_F(WyrleSwitcherListModelTest, OneRowIsTheDropTargetAndALateLeaveKeepsTheNewer)
{
    WyrleSwitcherListModel model(fields(wyrles));
    QSignalSpy changes(&model, &WyrleSwitcherListModel::changed);

    model.dragEntered(QStringLiteral("a"));
    EXPECT_EQ(model.dropTargetId(), QStringLiteral("a"));
    model.dragEntered(QStringLiteral("b"));
    EXPECT_EQ(model.dropTargetId(), QStringLiteral("b")) << "one row at a time";
    // Entering b came before leaving a, so this leave names a row that is no longer the target and
    // must not clear b.
    model.dragLeft(QStringLiteral("a"));
    EXPECT_EQ(model.dropTargetId(), QStringLiteral("b")) << "a late leave of the older row";
    model.setFields(fields(wyrles));
    EXPECT_EQ(model.dropTargetId(), QStringLiteral("b")) << "new fields keep the state";
    model.dragLeft(QStringLiteral("b"));
    EXPECT_FALSE(model.dropTargetId());
    // Entering a, entering b and leaving b make three. The late leave and the new fields report
    // nothing.
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(WyrleSwitcherListModelTest, ThePopupsRowsAskForRoomUpToACap)
{
    active = {QStringLiteral("a"), QStringLiteral("c")};
    // Leaves out both defaults, so a, b and c remain; with a and c active the height is 108 + 32 +
    // 16 = 156.
    WyrleSwitcherListFields three = fields(wyrles.mid(2));
    // (34 + 2) × 3 rows, 16 for each of two activity lines, 16 of padding.
    EXPECT_EQ(WyrleSwitcherListModel(three).scrollMinHeight(), 36 * 3 + 16 * 2 + 16);

    QList<Wyrle> many;
    for (int i = 0; i < 30; ++i)
        many.append(switcherWyrle(QByteArray::number(i).constData(), "W"));
    // Uncapped, 30 rows without activity would need 36 × 30 + 16 = 1096.
    EXPECT_EQ(WyrleSwitcherListModel(fields(many)).scrollMinHeight(), 420) << "30 wyrles scroll in 420";

    three.inSheet = true;
    EXPECT_EQ(WyrleSwitcherListModel(three).scrollMinHeight(), 0) << "a sheet grows without limit";
}

} // namespace
} // namespace quorell
