#include "ui/mobile/MobileChatsOverviewLeadView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// The cards and places above the chats tab's overview, in a window of their
// own over the tab's real model.
class MobileChatsOverviewLeadViewTest : public MobileChatsRootFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    MobileChatsOverviewLeadView &showLead()
    {
        window = std::make_unique<QWidget>();
        window->resize(420, 200);
        auto *layout = new QVBoxLayout(window.get());
        lead = new MobileChatsOverviewLeadView(*root, chatsWyrle(chatsW1), window.get());
        layout->addWidget(lead);
        layout->addStretch(1);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *lead;
    }

    QAbstractButton *place(const QString &title) const
    {
        for (QAbstractButton *button : lead->findChildren<QAbstractButton *>())
            if (button->text() == title)
                return button;
        return nullptr;
    }

    const AppTheme theme;
    std::unique_ptr<QWidget> window;
    MobileChatsOverviewLeadView *lead = nullptr;
};

TEST_F(MobileChatsOverviewLeadViewTest, EachPlaceOpensItsPageAndReportsThePlacesRow)
{
    makeRoot();
    showLead();
    saveGrab(*window, QStringLiteral("mobile-chats-places-row"));

    const struct
    {
        const char *title;
        std::optional<MobileWyrlePlace> place;
        const char *reported;
    } cases[] = {
        {"Tasks", MobileWyrlePlace::tasks, "tasks places_row"},
        {"People", MobileWyrlePlace::people, "people places_row"},
        {"Assets", MobileWyrlePlace::assets, "assets places_row"},
        {"Connections", MobileWyrlePlace::connectedApps, "connections places_row"},
        {"Automations", MobileWyrlePlace::automations, "automations places_row"},
        {"Memory", std::nullopt, "memory places_row"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QAbstractButton *button = place(QString::fromUtf8(c.title));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->visibleRegion().isEmpty()) << "seen in a phone-wide column";
        clickThroughWindow(*button);
        EXPECT_EQ(chats().place(), c.place);
        EXPECT_EQ(chats().showMemory(), !c.place);
        EXPECT_EQ(analytics.take(), QStringList{QString::fromUtf8(c.reported)});
    }
}

TEST_F(MobileChatsOverviewLeadViewTest, TheConnectionCardsComeOnceTheConnectionsAreKnownToBeMissing)
{
    makeRoot();
    showLead();
    EXPECT_EQ(lead->shownLead(), std::nullopt) << "the connections are not known yet";
    EXPECT_FALSE(lead->findChild<QWidget *>(QStringLiteral("MobileChatsAIConnectionCards")));

    runTask(chats().loadProviderAccounts());
    ASSERT_TRUE(lead->shownLead());
    const QWidget *cards = lead->findChild<QWidget *>(QStringLiteral("MobileChatsAIConnectionCards"));
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->property("ask").toString(), QStringLiteral("AddProviderKeysCard"));
    EXPECT_EQ(cards->property("asleepThreadCount").toInt(), 0);
}

} // namespace
} // namespace quorell::test
