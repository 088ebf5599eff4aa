// The tray item against the stock watcher on a private bus, read and
// asked as a tray host does. Its menu needs a GUI application: the tray
// icon's tests read and click it.

#include "platform/tray/StatusNotifierItem.h"

#include "tests/platform/PrivateBus.h"
#include "tests/support/Async.h"
#include "tests/support/StockTray.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Puts one item, without menu actions, on a private bus through a connection of its own. The tests
// show the item themselves and play the tray's side with a watcher or a host view that connects to
// the same bus address.
class StatusNotifierItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_bus.start())
            GTEST_SKIP() << "needs dbus-daemon";
        m_connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("tray-item"));
        ASSERT_TRUE(m_connection.isConnected());
        m_item = std::make_unique<StatusNotifierItem>(m_connection, QStringLiteral("quorell"), QList<QAction *>());
    }
    void TearDown() override
    {
        // The item goes before the handle and the handle before the name, since Qt keeps a
        // connection open while something still refers to it. After a skip in SetUp() the item is
        // null and reset() does nothing.
        m_item.reset();
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-item"));
    }

    std::unique_ptr<TrayHostView> host() const
    {
        // Each call makes a new view, aimed at the service name that the item has at that moment.
        return std::make_unique<TrayHostView>(m_bus.address(), m_item->serviceName());
    }

    PrivateBus m_bus;
    QDBusConnection m_connection{QString()};
    std::unique_ptr<StatusNotifierItem> m_item;
};

TEST_F(StatusNotifierItemTest, ATrayThatStartsLaterOrAgainGetsTheItemUntilItIsHidden)
{
    // Shown while no watcher runs, so the item has to register once one appears.
    m_item->setShown(true);
    StockTrayWatcher watcher;
    ASSERT_TRUE(watcher.start(m_bus.address()));
    EXPECT_TRUE(watcher.waitForItem(m_item->serviceName()))
        << watcher.registeredItems().join(QLatin1Char(' ')).toStdString();

    watcher.stop();
    // No setShown() call comes between the two starts, so the item itself has to notice the new
    // watcher and register with it.
    ASSERT_TRUE(watcher.start(m_bus.address()));
    EXPECT_TRUE(watcher.waitForItem(m_item->serviceName())) << "a tray that starts again";

    m_item->setShown(false);
    EXPECT_TRUE(watcher.waitForNoItem(m_item->serviceName()));
    // The host asks the item directly and not through the watcher; an invalid variant means that
    // no value came back.
    EXPECT_FALSE(host()->property(QStringLiteral("Id")).isValid()) << "nothing left on the bus";
    m_item->setShown(true);
    EXPECT_TRUE(watcher.waitForItem(m_item->serviceName())) << "shown again";
}

TEST_F(StatusNotifierItemTest, TheHostReadsItsNameToolTipAndStatus)
{
    m_item->setTitle(QStringLiteral("Quorell"));
    m_item->setToolTip(QStringLiteral("Quorell"), QStringLiteral("Local tools: Connected"));
    m_item->setShown(true);
    // Kept in a local because the same view has to live through both status changes below, whereas
    // a view used for one call can be a temporary.
    const std::unique_ptr<TrayHostView> view = host();
    const TrayHostView &tray = *view;

    EXPECT_EQ(tray.property(QStringLiteral("Id")).toString(), QStringLiteral("quorell"));
    EXPECT_EQ(tray.property(QStringLiteral("Title")).toString(), QStringLiteral("Quorell"));
    EXPECT_EQ(tray.property(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
    EXPECT_TRUE(tray.property(QStringLiteral("ItemIsMenu")).toBool()) << "a click opens the menu";
    const StatusNotifierToolTip toolTip = tray.toolTip();
    EXPECT_EQ(toolTip.title, QStringLiteral("Quorell"));
    EXPECT_EQ(toolTip.text, QStringLiteral("Local tools: Connected"));

    EXPECT_EQ(tray.status(), QStringLiteral("Active"));
    m_item->setNeedsAttention(true);
    EXPECT_TRUE(tray.waitForStatus(QStringLiteral("NeedsAttention")));
    m_item->setNeedsAttention(false);
    EXPECT_TRUE(tray.waitForStatus(QStringLiteral("Active")));
}

TEST_F(StatusNotifierItemTest, AHostThatAsksForTheMenuIsPassedOn)
{
    m_item->setShown(true);
    QList<QPoint> asked;
    QObject::connect(m_item.get(), &StatusNotifierItem::menuRequested,
        [&asked](const QPoint &at) { asked.append(at); });
    ASSERT_TRUE(host()->activate(QPoint(40, 3)));
    // The request reaches the item's signal through the event loop, so the list is still to be
    // filled when activate() returns.
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked.at(0), QPoint(40, 3));
}

TEST(StatusNotifierItem, WithoutABusItIsShownToNobody)
{
    // A name that was never connected gives a disconnected handle. The item still keeps what it is
    // told, so isShown() and status() answer from the values set here.
    StatusNotifierItem item(QDBusConnection(QStringLiteral("tray-none")), QStringLiteral("quorell"), {});
    item.setShown(true);
    item.setNeedsAttention(true);
    EXPECT_TRUE(item.isShown());
    EXPECT_EQ(item.status(), QStringLiteral("NeedsAttention"));
}

} // namespace
