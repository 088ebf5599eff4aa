// The "Send To" menu and its items: the caller's order with symbols and
// names, one choice per click, unavailable apps as disabled two-line rows
// after every available entry, and the button that stays with empty lists.

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/assets/AssetSendToMenu.h"
#include "ui/assets/AssetSendToMenuItems.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Reads the object names in menu order. Unavailable rows are actions too, so they appear in the
// result and their place can be checked.
QStringList sendToNames(const QMenu &menu)
{
    QStringList names;
    for (const QAction *action : menu.actions())
        names.append(action->objectName());
    return names;
}

} // namespace

// Collects each reported choice in a list instead of keeping the last one, so a choice reported
// twice shows up as two entries.
class AssetSendToMenuTest : public ::testing::Test
{
protected:
    AppTheme theme;
    QList<AssetSendDestination> chosen;
    std::function<void(AssetSendDestination)> choose = [this](AssetSendDestination to) { chosen.append(to); };
};

TEST_F(AssetSendToMenuTest, EntriesKeepTheCallersOrderAndAChoiceIsReportedOnce)
{
    QMenu menu;
    addAssetSendToMenuItems(menu,
        {AssetSendDestination::slack, AssetSendDestination::agent, AssetSendDestination::link}, {}, choose);
    EXPECT_EQ(sendToNames(menu),
        (QStringList{u"asset-send-to-slack"_qs, u"asset-send-to-agent"_qs, u"asset-send-to-link"_qs}));
    const QList<QAction *> items = menu.actions();
    EXPECT_EQ(items.at(0)->text(), u"Slack\u2026"_qs);
    EXPECT_EQ(items.at(1)->text(), u"Agent\u2026"_qs);
    EXPECT_EQ(items.at(2)->text(), u"Link\u2026"_qs);
    for (const QAction *item : items)
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString() << " has its symbol";
    // Triggers the action without opening the menu. Comparing with a list of one catches a wrong
    // destination as well as a second report.
    items.at(2)->trigger();
    EXPECT_EQ(chosen, QList<AssetSendDestination>{AssetSendDestination::link});
}

TEST_F(AssetSendToMenuTest, UnavailableAppsFollowAsDisabledRowsWithTheirReason)
{
    QMenu menu;
    const QString reason = QStringLiteral("Connect Notion in this wyrle's settings to send there.");
    // The agent is both available and unavailable here, which must give two separate entries with
    // different names.
    addAssetSendToMenuItems(menu, {AssetSendDestination::agent},
        {{AssetSendDestination::notion, reason}, {AssetSendDestination::agent, QStringLiteral("No agents here.")}},
        choose);
    EXPECT_EQ(sendToNames(menu),
        (QStringList{u"asset-send-to-agent"_qs, u"asset-send-to-notion-unavailable"_qs,
            u"asset-send-to-agent-unavailable"_qs}))
        << "a destination may be in both lists; rows come after every entry";
    // Index 1 is the first row after the single available entry. The row has to be a widget
    // action, since its two lines come from a widget of its own.
    auto *row = qobject_cast<QWidgetAction *>(menu.actions().at(1));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isEnabled());
    QWidget *widget = row->defaultWidget();
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_EQ(widget->accessibleName(), u"Notion, unavailable. "_qs + reason);
    QStringList lines;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        // Labels without text, as a label holding only a picture has, are skipped so that just the
        // written lines are compared.
        if (!label->text().isEmpty())
            lines.append(label->text());
    }
    EXPECT_EQ(lines, (QStringList{u"Notion\u2026"_qs, reason}));
    EXPECT_EQ(assetUnavailableSendToLabel({AssetSendDestination::agent, u"No agents here."_qs}),
        u"Agent\u2026, unavailable. No agents here."_qs);

    // Triggers the action itself, so the check covers more than a widget that ignores the mouse.
    row->trigger();
    EXPECT_TRUE(chosen.isEmpty()) << "an unavailable row does nothing";

    // Uses popup, which returns at once, where exec would block the test. Waiting for exposure
    // makes sure there is something painted to save.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    saveGrab(menu, QStringLiteral("asset-send-to-menu"));
    menu.close();
}

TEST_F(AssetSendToMenuTest, TheButtonShowsWithEmptyListsAndFollowsNewOnes)
{
    AssetSendToMenu button({}, {}, choose);
    EXPECT_EQ(button.objectName(), u"asset-send-to"_qs);
    EXPECT_EQ(button.text(), u"Send To"_qs);
    EXPECT_FALSE(button.icon().isNull());
    // The menu exists even with nothing to list. This stops the test on failure because the lines
    // below use the pointer.
    ASSERT_TRUE(button.menu());
    EXPECT_TRUE(button.menu()->actions().isEmpty());

    // The new lists reach the button's menu without a new button, and the available entry again
    // comes before the unavailable one.
    button.setDestinations({AssetSendDestination::exportAs}, {{AssetSendDestination::slack, u"Not connected."_qs}});
    EXPECT_EQ(sendToNames(*button.menu()),
        (QStringList{u"asset-send-to-exportAs"_qs, u"asset-send-to-slack-unavailable"_qs}));
    // The choice still goes through the callback given at construction, although this entry was
    // added later.
    button.menu()->actions().first()->trigger();
    EXPECT_EQ(chosen, QList<AssetSendDestination>{AssetSendDestination::exportAs});
}
