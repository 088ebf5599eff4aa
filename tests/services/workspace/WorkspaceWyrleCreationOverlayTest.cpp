/*
 * Checks the overlay that lays local creations and deletions over a server list. Noting one kind
 * of change for an id cancels the other kind for it. A merge returns the list to show and also
 * settles the overlay: a pending wyrle is dropped once the server lists it, a deleted id once the
 * server stops listing it. The order of merges therefore matters in these tests.
 */
#include "services/workspace/WorkspaceWyrleCreationOverlay.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

Wyrle overlayWyrle(const char *id, const char *name = "local")
{
    return Wyrle{.id = u8(id), .name = u8(name)};
}

// Gives "id:name", so the name tells whether the local or the server copy was shown.
QStringList overlayNames(const QList<Wyrle> &wyrles)
{
    QStringList names;
    for (const Wyrle &w : wyrles)
        names.append(w.id + u8(":") + w.name);
    return names;
}

} // namespace

TEST(WorkspaceWyrleCreationOverlay, NotingCreationAndDeletionUndoEachOther)
{
    WorkspaceWyrleCreationOverlay overlay;
    // Deleted first, so the creation that follows has a deletion to undo.
    overlay.noteDeleted(u8("a"));
    overlay.noteCreated(overlayWyrle("a", "first"));
    overlay.noteCreated(overlayWyrle("b"));
    overlay.noteCreated(overlayWyrle("a", "second")); // replaced in place
    EXPECT_TRUE(overlay.deletedWyrleIds.isEmpty());
    EXPECT_EQ(overlayNames(overlay.pendingCreatedWyrles), (QStringList{u8("a:second"), u8("b:local")}));

    overlay.noteDeleted(u8("a"));
    EXPECT_EQ(overlayNames(overlay.pendingCreatedWyrles), QStringList{u8("b:local")});
    EXPECT_EQ(overlay.deletedWyrleIds, QSet<QString>{u8("a")});

    overlay.reset();
    EXPECT_EQ(overlay, WorkspaceWyrleCreationOverlay());
}

TEST(WorkspaceWyrleCreationOverlay, ADeletionStaysHiddenUntilTheServerDropsIt)
{
    WorkspaceWyrleCreationOverlay overlay;
    overlay.noteDeleted(u8("gone"));

    const QList<Wyrle> stillListed{overlayWyrle("x", "server"), overlayWyrle("gone", "server")};
    // Hiding only filters, while merging may also forget. With gone still listed both give the
    // same list, and the id stays.
    EXPECT_EQ(overlayNames(overlay.hidingDeleted(stillListed)), QStringList{u8("x:server")});
    EXPECT_EQ(overlayNames(overlay.mergeOverServerList(stillListed)), QStringList{u8("x:server")});
    EXPECT_EQ(overlay.deletedWyrleIds, QSet<QString>{u8("gone")});

    EXPECT_EQ(overlayNames(overlay.mergeOverServerList({overlayWyrle("x", "server")})), QStringList{u8("x:server")});
    EXPECT_TRUE(overlay.deletedWyrleIds.isEmpty());
    // Forgotten: a later list that shows it again shows it.
    EXPECT_EQ(overlayNames(overlay.mergeOverServerList(stillListed)), (QStringList{u8("x:server"), u8("gone:server")}));
}

TEST(WorkspaceWyrleCreationOverlay, APendingWyrleShowsOnceInServerOrderWhenListed)
{
    WorkspaceWyrleCreationOverlay overlay;
    overlay.noteCreated(overlayWyrle("new"));
    overlay.noteCreated(overlayWyrle("later"));

    EXPECT_EQ(overlayNames(overlay.mergeOverServerList({overlayWyrle("x", "server")})),
        (QStringList{u8("x:server"), u8("new:local"), u8("later:local")}));
    // Neither was listed, so both stay pending in the order of their creation.
    EXPECT_EQ(overlay.pendingCreatedWyrles.size(), 2);

    // Now new is listed: it shows once, with the server's name and place, and is no longer
    // pending, while later still follows at the end.
    EXPECT_EQ(overlayNames(overlay.mergeOverServerList({overlayWyrle("new", "server"), overlayWyrle("x", "server")})),
        (QStringList{u8("new:server"), u8("x:server"), u8("later:local")}));
    EXPECT_EQ(overlayNames(overlay.pendingCreatedWyrles), QStringList{u8("later:local")});
}
