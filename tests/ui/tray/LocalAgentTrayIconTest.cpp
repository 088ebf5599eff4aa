// The tray item as the stock tray watcher and a host see it on a private
// bus: when it is there, what its tooltip and status say, and what a click
// on it does.

#include "ui/tray/LocalAgentTrayIcon.h"

#include "platform/notifications/ApplicationBadge.h"
#include "tests/platform/PrivateBus.h"
#include "tests/support/Async.h"
#include "tests/support/StockTray.h"
#include "tests/ui/SettableLocalAgent.h"
#include "ui/design/AppIcon.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

class LocalAgentTrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but TearDown still runs, so it has to
        // cope with no icon and no connection.
        if (!m_bus.start())
            GTEST_SKIP() << "needs dbus-daemon";
        m_connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("tray-icon"));
        ASSERT_TRUE(m_connection.isConnected());
    }
    void TearDown() override
    {
        // The order matters. The icon was given the connection and goes first, then the fixture's
        // own handle is emptied, because Qt closes a named connection only when no handle to it is
        // left.
        m_icon.reset();
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-icon"));
    }

    // One tray item a connection: the one made before goes first.
    LocalAgentTrayIcon &makeIcon(bool placesMenus = true)
    {
        // Without this, make_unique would build the new item while the old one still held its
        // place on the connection, since the assignment destroys the old one last.
        m_icon.reset();
        m_icon = std::make_unique<LocalAgentTrayIcon>(m_agent, m_badge,
            LocalAgentMenuBarMenu::Actions{.openWindow = [this] { ++m_windowsOpened; },
                .quit = [this] { ++m_quits; },
                .askOmbry = [](const QUrl &) {}},
            LocalAgentTrayIcon::Desktop{.bus = m_connection, .placesMenus = placesMenus});
        return *m_icon;
    }
    // Reads the service name from the current item, so makeIcon has to come first and a view made
    // earlier does not follow to a new item.
    std::unique_ptr<TrayHostView> host() const
    {
        return std::make_unique<TrayHostView>(m_bus.address(), m_icon->serviceName());
    }

    PrivateBus m_bus;
    QDBusConnection m_connection{QString()};
    SettableLocalAgent m_agent;
    ApplicationBadge m_badge;
    int m_windowsOpened = 0;
    int m_quits = 0;
    // Declared last, so it is destroyed before the agent, badge and connection it was built with.
    std::unique_ptr<LocalAgentTrayIcon> m_icon;
};

TEST_F(LocalAgentTrayIconTest, ItIsInATrayThatStartsLaterWhileLocalToolsAreOnAndTellsTheirState)
{
    LocalAgentTrayIcon &icon = makeIcon();
    EXPECT_FALSE(icon.isShown()) << "local tools are off";
    // The second argument is whether local tools are on. It alone decides whether the item is
    // shown, and isShown is already true here with no tray running yet.
    m_agent.set(LocalAgentServiceStatus::connecting, true);
    EXPECT_TRUE(icon.isShown());

    // The watcher starts only now, after the item was shown, so the item has to notice a tray that
    // arrives late and register with it.
    StockTrayWatcher watcher;
    ASSERT_TRUE(watcher.start(m_bus.address()));
    ASSERT_TRUE(watcher.waitForItem(icon.serviceName())) << "a tray that started after the program";
    const std::unique_ptr<TrayHostView> tray = host();
    EXPECT_EQ(tray->property(QStringLiteral("Title")).toString(), QStringLiteral("Quorell"));
    EXPECT_EQ(tray->toolTip().title, QStringLiteral("Quorell"));
    EXPECT_EQ(tray->toolTip().text, QStringLiteral("Local tools: Connecting\u2026"));
    m_agent.set(LocalAgentServiceStatus::connected, true);
    EXPECT_EQ(tray->toolTip().text, QStringLiteral("Local tools: Connected"));
    // value(0) gives an empty entry if the menu is empty, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(tray->menuItems().value(0).properties.value(QStringLiteral("label")).toString(),
        QStringLiteral("Local tools: Connected"))
        << "the menu's first line follows too";
    EXPECT_TRUE(tray->property(QStringLiteral("ItemIsMenu")).toBool()) << "a click opens the menu";
    // The app's icon at each of its sizes, ARGB with the most significant
    // byte first.
    const auto images =
        qdbus_cast<QList<StatusNotifierImage>>(tray->property(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    ASSERT_EQ(images.size(), appIcon().availableSizes().size());
    // The icon is drawn again at the size of the first image, so that one pixel of each can be
    // compared.
    const QImage drawn =
        appIcon().pixmap(QSize(images[0].width, images[0].height)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb middle = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
    // The offset of the middle pixel at 4 bytes a pixel, with rows following each other without
    // padding. For a 16 by 16 image it is (8 * 16 + 8) * 4 = 544.
    const qsizetype at = (qsizetype(drawn.height() / 2) * drawn.width() + drawn.width() / 2) * 4;
    // The bytes are put in order by hand because QImage keeps a pixel as one integer, whose order
    // in memory depends on the machine.
    const char argb[] = {char(qAlpha(middle)), char(qRed(middle)), char(qGreen(middle)), char(qBlue(middle))};
    EXPECT_EQ(images[0].pixels.mid(at, 4), QByteArray(argb, 4));

    // The status stays connected and only the switch goes off, so it is the switch that takes the
    // item away.
    m_agent.set(LocalAgentServiceStatus::connected, false);
    EXPECT_TRUE(watcher.waitForNoItem(icon.serviceName())) << "switched off, it leaves the tray";
}

TEST_F(LocalAgentTrayIconTest, ItAsksForAttentionWhileTheBadgeIsShown)
{
    // The badge is raised before the item exists, so the item must read its state when built and
    // not just listen for changes.
    m_badge.show();
    makeIcon();
    m_agent.set(LocalAgentServiceStatus::connected, true);
    const std::unique_ptr<TrayHostView> tray = host();
    EXPECT_EQ(tray->status(), QStringLiteral("NeedsAttention")) << "a badge raised before the tray item came";
    m_badge.clear();
    // Later changes reach the host over the bus, so these are waited for and not read at once.
    EXPECT_TRUE(tray->waitForStatus(QStringLiteral("Active")));
    m_badge.show();
    EXPECT_TRUE(tray->waitForStatus(QStringLiteral("NeedsAttention")));
}

// The menu as the tray host lays it out: the entries in their order, text
// where the menu has text, separators, the icons of Ask Ombry's items, and
// the entries that act.
TEST_F(LocalAgentTrayIconTest, TheMenuTheTrayShowsReadsAsTheMenuAndActs)
{
    makeIcon();
    m_agent.set(LocalAgentServiceStatus::connected, true);
    const std::unique_ptr<TrayHostView> tray = host();
    const QList<DBusMenuLayoutItem> items = tray->menuItems();
    QStringList entries;
    // Each entry becomes one string with its marks, so order, text, disabled entries and icons are
    // all compared in one list.
    for (const DBusMenuLayoutItem &item : items) {
        const QVariantMap &properties = item.properties;
        QString entry = properties.value(QStringLiteral("type")) == QStringLiteral("separator")
            ? QStringLiteral("---")
            : properties.value(QStringLiteral("label")).toString();
        // Only an explicit false marks an entry as text. A menu item on the bus is enabled by
        // default and may leave the property out, and a missing value is not equal to false.
        if (properties.value(QStringLiteral("enabled")) == QVariant(false))
            entry += QStringLiteral(" (text)");
        if (properties.contains(QStringLiteral("icon-data")))
            entry += QStringLiteral(" (icon)");
        entries.append(entry);
    }
    EXPECT_EQ(entries,
        (QStringList{QStringLiteral("Local tools: Connected (text)"), QStringLiteral("---"),
            QStringLiteral("Ask Ombry (text)"), QStringLiteral("What's on your mind? (text)"),
            QStringLiteral("Chat (icon)"), QStringLiteral("Photos (icon)"), QStringLiteral("Scan (icon)"),
            QStringLiteral("---"), QStringLiteral("Open Quorell"), QStringLiteral("---"),
            QStringLiteral("Quit Quorell")}));
    // A second reading of the same menu in another form, so the layout is not judged by the
    // fixture's own reader alone.
    const QString dumped = tray->dumpedMenu();
    EXPECT_TRUE(dumped.contains(QStringLiteral("Open Quorell")))
        << "as a stock menu reader reads it: " << dumped.toStdString();
    EXPECT_TRUE(dumped.contains(QStringLiteral("Local tools: Connected"))) << dumped.toStdString();

    // The status line is clicked before Quit, and waiting for the quit gives any wrong effect of
    // the first click time to show in the counters.
    ASSERT_TRUE(tray->click(QStringLiteral("Local tools: Connected")));
    ASSERT_TRUE(tray->click(QStringLiteral("Quit Quorell")));
    ASSERT_TRUE(pumpUntil([&] { return m_quits == 1; }));
    EXPECT_EQ(m_windowsOpened, 0) << "the status line is only text";
    ASSERT_TRUE(tray->click(QStringLiteral("Open Quorell")));
    ASSERT_TRUE(pumpUntil([&] { return m_windowsOpened == 1; })) << "no window to bring back: a new one";
    EXPECT_EQ(m_quits, 1);
}

// A host that leaves the click to the program: the menu opens where the
// person clicked; under Wayland, where it cannot, the window comes back.
TEST_F(LocalAgentTrayIconTest, AClickTheTrayPassesOnOpensTheMenuOrElseTheWindow)
{
    LocalAgentTrayIcon &icon = makeIcon();
    m_agent.set(LocalAgentServiceStatus::connected, true);
    ASSERT_TRUE(host()->activate(QPoint(30, 4)));
    // The request comes in over the bus and is handled in the event loop, so the menu opens some
    // time after activate returns.
    ASSERT_TRUE(pumpUntil([&] { return icon.menu().isVisible(); }));
    EXPECT_EQ(m_windowsOpened, 0);
    icon.menu().close();

    // This destroys the first item, so the icon reference above must not be used from here on. The
    // new item is told that it cannot place menus.
    LocalAgentTrayIcon &onWayland = makeIcon(false);
    m_agent.set(LocalAgentServiceStatus::connected, true);
    ASSERT_TRUE(host()->activate(QPoint(30, 4)));
    // The count was still 0 after the first click, so this 1 comes from the second item falling
    // back to the window.
    ASSERT_TRUE(pumpUntil([&] { return m_windowsOpened == 1; }));
    EXPECT_FALSE(onWayland.menu().isVisible());
}

} // namespace
