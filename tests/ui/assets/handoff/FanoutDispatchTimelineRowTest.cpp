// The fan-out card: the agents' names, the review line, which buttons it
// offers to whom, and the status sheet it presents for a tap.

#include "ui/assets/handoff/FanoutDispatchTimelineRow.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "viewmodels/assets/handoff/AssetFanoutStatusRequest.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Draws the fan-out card over one fixed dispatch whose author is the only thing that varies, and
// checks it in three ways. The first test builds a row for each pairing of author and user and
// compares the buttons it creates; the second clicks through a shown window and records what
// reaches the callbacks; the third keeps the width and changes only the text size. The two
// children differ on purpose: r1 has a role in cardRoles, while "gone" has neither a role there
// nor a turn, so the card must still name an agent it can't look up.
FanoutDispatchTimelineViewModel cardFanout(std::optional<QString> authorId)
{
    FanoutDispatchTimelineViewModel viewModel;
    viewModel.id = QStringLiteral("fanout:1");
    viewModel.fanoutId = QStringLiteral("f1");
    viewModel.sourceAssetId = QStringLiteral("asset-1");
    viewModel.briefAssetId = QStringLiteral("brief-1");
    viewModel.sourceReviewed = true;
    viewModel.children = {{.roleId = QStringLiteral("r1"),
                              .threadId = QStringLiteral("t1"),
                              .turnId = QStringLiteral("u1")},
        {.roleId = QStringLiteral("gone"), .threadId = QStringLiteral("t2"), .turnId = std::nullopt}};
    viewModel.authorId = std::move(authorId);
    return viewModel;
}

// Only r1 is known here. Adding a role with the id "gone" would give the second child a real name
// and undo the "Ada, Agent" check below.
QList<Role> cardRoles()
{
    Role ada;
    ada.id = QStringLiteral("r1");
    ada.name = QStringLiteral("Ada");
    return {ada};
}

// Collects names in the order findChildren returns them, so the comparisons check order as well as
// content. Hidden buttons are found too: an empty list means that no button was created, not that
// none is visible.
QStringList cardButtons(const FanoutDispatchTimelineRow &row)
{
    QStringList names;
    for (const QAbstractButton *button : row.findChildren<QAbstractButton *>())
        names.append(button->objectName());
    return names;
}

TEST(FanoutDispatchTimelineRow, OffersTheStatusOnlyToItsAuthorInAnyLetterCase)
{
    // An empty author is a dispatch with no known author, and an empty me is nobody signed in;
    // either one alone must keep the status button away.
    struct Case
    {
        const char *name;
        std::optional<QString> author;
        std::optional<QString> me;
        bool opensAssets;
        QStringList buttons;
    };
    // The two asset buttons come and go together, and the status button follows them when all
    // three are offered.
    const QStringList assets{QStringLiteral("source-asset"), QStringLiteral("implementation-brief")};
    const QList<Case> cases{
        {"author in other letter case", QStringLiteral("User-A"), QStringLiteral("user-a"), true,
            assets + QStringList{QStringLiteral("asset-fanout-card-status")}},
        {"someone else", QStringLiteral("user-a"), QStringLiteral("user-b"), true, assets},
        {"no author", std::nullopt, QStringLiteral("user-a"), true, assets},
        {"nobody signed in", QStringLiteral("user-a"), std::nullopt, true, assets},
        {"no asset opener", QStringLiteral("user-a"), QStringLiteral("user-a"), false,
            {QStringLiteral("asset-fanout-card-status")}},
        {"nothing applies", QStringLiteral("user-a"), QStringLiteral("user-b"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FanoutDispatchTimelineRow::Inputs inputs{.viewModel = cardFanout(c.author),
            .roles = cardRoles(),
            .wyrleId = QStringLiteral("w1"),
            .currentUserId = c.me};
        // Left unset, the callback is empty, and that alone takes away both asset buttons; the
        // author still gets the status button.
        if (c.opensAssets)
            inputs.onOpenAsset = [](const QString &) {};
        // The row is never shown, since creation is all that's checked. Its sheet dependencies are
        // empty as well, so offering the status button must not depend on them.
        const FanoutDispatchTimelineRow row(inputs, {});
        EXPECT_EQ(cardButtons(row), c.buttons);
    }
}

TEST(FanoutDispatchTimelineRow, NamesTheAgentsAndPresentsTheStatusSheetForTheSignedInUser)
{
    AppTheme theme;
    QStringList opened;
    QList<AssetFanoutStatusRequest> requests;
    // Captured by reference, so the test can sign the user out and in under a row that already
    // exists. It is a separate identity from currentUserId: "user-a" decides whether the button is
    // offered, "uid-1" goes into the request.
    std::optional<QString> identity = QStringLiteral("uid-1");
    FanoutDispatchTimelineRow row({.viewModel = cardFanout(QStringLiteral("user-a")),
                                      .roles = cardRoles(),
                                      .wyrleId = QStringLiteral("w1"),
                                      .currentUserId = QStringLiteral("user-a"),
                                      .onOpenAsset = [&](const QString &id) { opened.append(id); }},
        {.currentFirebaseUserID = [&] { return identity; },
            .make =
                [&](const AssetFanoutStatusRequest &request, const QList<Role> &roles, QWidget *parent) {
                    requests.append(request);
                    EXPECT_EQ(roles, cardRoles());
                    // A plain dialog stands in for the real sheet; the row only needs something it
                    // can present and later drop. The parent passed in owns it.
                    auto *dialog = new QDialog(parent);
                    dialog->setObjectName(QStringLiteral("AssetFanoutStatusSheet"));
                    return dialog;
                }});
    row.resize(420, row.sizeHint().height());
    row.show();
    pumpEvents();

    // r1 resolves to "Ada"; "gone" has no role and falls back to "Agent", yet still counts toward
    // the two agents in the title.
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("agent-names"))->text(), QStringLiteral("Ada, Agent"));
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Asked 2 agents"));
    EXPECT_EQ(row.findChild<QWidget *>(QStringLiteral("review"))->accessibleName(), QStringLiteral("Approved"));
    grabAndSave(row, QStringLiteral("FanoutDispatchTimelineRow"));

    clickThroughWindow(*row.findChild<QAbstractButton *>(QStringLiteral("source-asset")));
    clickThroughWindow(*row.findChild<QAbstractButton *>(QStringLiteral("implementation-brief")));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("asset-1"), QStringLiteral("brief-1")}));

    // The status button stays, because currentUserId hasn't changed. The tap itself has to ask for
    // the identity again and stop when there is none.
    identity.reset();
    clickThroughWindow(*row.findChild<QAbstractButton *>(QStringLiteral("asset-fanout-card-status")));
    EXPECT_TRUE(requests.isEmpty()) << "nobody signed in: nothing opens";
    identity = QStringLiteral("uid-1");
    clickThroughWindow(*row.findChild<QAbstractButton *>(QStringLiteral("asset-fanout-card-status")));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first(),
        (AssetFanoutStatusRequest{.fanoutId = QStringLiteral("f1"),
            .firebaseUserID = QStringLiteral("uid-1"),
            .wyrleId = QStringLiteral("w1")}));
    // The id joins user and fan-out, "uid-1" and "f1", so two users looking at the same fan-out
    // get different ids.
    EXPECT_EQ(requests.first().id(), QStringLiteral("uid-1:f1"));
    // Asserted rather than expected, as the next step dereferences the sheet.
    ASSERT_TRUE(row.statusSheet());
    // Closed, then tapped again: a new sheet.
    row.statusSheet()->reject();
    pumpEvents();
    clickThroughWindow(*row.findChild<QAbstractButton *>(QStringLiteral("asset-fanout-card-status")));
    EXPECT_EQ(requests.size(), 2);
    row.statusSheet()->reject();
    pumpEvents();
}

TEST(FanoutDispatchTimelineRow, StacksItsButtonsAtAccessibilitySizes)
{
    // The author matches the user and an asset opener is set, so all three buttons are present and
    // there is something to stack.
    FanoutDispatchTimelineRow row({.viewModel = cardFanout(QStringLiteral("a")),
                                      .roles = cardRoles(),
                                      .currentUserId = QStringLiteral("a"),
                                      .onOpenAsset = [](const QString &) {}},
        {});
    // The width stays at 900 through both checks, so only the text size can account for the change
    // from side by side to stacked.
    row.resize(900, 200);
    row.show();
    pumpEvents();
    EXPECT_FALSE(row.isStacked());
    row.setUsesAccessibilityTextSize(true);
    pumpEvents();
    EXPECT_TRUE(row.isStacked());
}

} // namespace
