/*
 * Drives the lead widget that turns an ask into a card: either a request for one connection's key
 * or an invitation to connect an AI. The fixture puts a lead into a shown window and hands it
 * callbacks that only record, a counter for opening the list and a list of links. Each test sets
 * an ask, waits until the button it wants is really visible, clicks it through the window, and
 * checks that one callback ran and the other did not. The last test adds a second lead with a
 * search for local servers, which the fixture's lead lacks.
 */
#include "ui/aiconnections/OverviewProviderAskCard.h"

#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class OverviewProviderAskCardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(640, 240);
        auto *column = new QVBoxLayout(&window);
        lead = new OverviewProviderAskLead({.openProviderKeys = [this] { ++listsOpened; },
                                               .openDeepLink = [this](const QUrl &url) { links.append(url); }},
            &window);
        column->addWidget(lead);
        // The stretch takes the spare height, so the lead keeps its own height at the top instead
        // of being spread over the window.
        column->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    static OverviewProviderAsk enterKey(const char *accountId)
    {
        ProviderAccount account;
        account.id = u8(accountId);
        // The tags in the name show whether the card treats it as plain characters; a label left
        // to detect rich text would swallow them and show bold type.
        account.displayName = u8("Work <b>OpenAI</b>");
        account.needsKey = true;
        return OverviewProviderAsk::enterKey(u8("Scout"), account);
    }

    AppTheme theme;
    QWidget window;
    OverviewProviderAskLead *lead = nullptr;
    int listsOpened = 0;
    QList<QUrl> links;
};

TEST_F(OverviewProviderAskCardTest, TheKeyCardNamesTheAgentAndOpensThatConnectionsKeySettings)
{
    lead->setAsk(enterKey("e7f8a9b0-0002-4c00-8000-000000000002"));
    QWidget *card = lead->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), u8("EnterAgentKeyCard"));
    auto *title = card->findChild<QLabel *>(u8("enter-agent-key-title"));
    EXPECT_EQ(title->text(), u8("Scout runs on Work <b>OpenAI</b>"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    auto *button = card->findChild<QAbstractButton *>(u8("enter-agent-key-button"));
    EXPECT_EQ(button->accessibleName(), u8("Enter key for Work <b>OpenAI</b>"));
    // A button that is still clipped or not laid out has an empty visible region, and a click sent
    // through the window could miss it.
    ASSERT_TRUE(pumpUntil([&] { return !button->visibleRegion().isEmpty(); }));
    saveGrab(window, u8("overview-enter-agent-key-card"));
    clickThroughWindow(*button);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().toString(QUrl::FullyEncoded),
        u8("quorell://providers/edit?account_id=e7f8a9b0-0002-4c00-8000-000000000002"));
    EXPECT_EQ(listsOpened, 0);

    // The same ask keeps its card; none leaves the place empty.
    lead->setAsk(enterKey("e7f8a9b0-0002-4c00-8000-000000000002"));
    EXPECT_EQ(lead->card(), card);
    lead->setAsk(std::nullopt);
    EXPECT_EQ(lead->card(), nullptr);
    EXPECT_FALSE(lead->isVisibleTo(&window));
}

TEST_F(OverviewProviderAskCardTest, TheConnectCardShowsAtOnceAndOpensTheListOfAIs)
{
    lead->setAsk(OverviewProviderAsk::connect());
    QWidget *card = lead->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), u8("AddProviderKeysCard"));
    auto *connect = card->findChild<QAbstractButton *>(u8("add-provider-keys-connect"));
    ASSERT_TRUE(pumpUntil([&] { return !connect->visibleRegion().isEmpty(); })) << "the caller knows none can answer";
    // The fixture's lead was given no detectLocalProviders, so its row for a local server is built
    // but stays hidden.
    EXPECT_FALSE(card->findChild<QWidget *>(u8("add-provider-keys-local"))->isVisibleTo(card))
        << "no server is offered without a search";
    saveGrab(window, u8("overview-add-provider-keys-card"));
    clickThroughWindow(*connect);
    EXPECT_EQ(listsOpened, 1);
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(OverviewProviderAskCardTest, TheConnectCardOffersTheServerTheSearchFindsAndOpensItsSetUp)
{
    int searches = 0;
    // A second lead is needed because the search is passed in at construction. window is its
    // parent and deletes it.
    auto *found = new OverviewProviderAskLead(
        {.openProviderKeys = [this] { ++listsOpened; },
            .openDeepLink = [this](const QUrl &url) { links.append(url); },
            .detectLocalProviders = [&searches]() -> QCoro::Task<QList<DetectedLocalProvider>> {
                // Counted inside the coroutine, so only a search that really runs is counted.
                ++searches;
                co_return QList<DetectedLocalProvider>{{.id = u8("openai_compatible-1234"),
                    .provider = u8("openai_compatible"),
                    .displayName = u8("LM Studio"),
                    .baseURL = u8("http://127.0.0.1:1234"),
                    .port = 1234}};
            }},
        &window);
    // Above the fixture's empty lead, with room for the server's row.
    static_cast<QVBoxLayout *>(window.layout())->insertWidget(0, found);
    window.resize(640, 360);
    found->setAsk(OverviewProviderAsk::connect());
    QWidget *card = found->card();
    ASSERT_TRUE(card);
    auto *serverConnect = card->findChild<QAbstractButton *>(u8("add-provider-keys-local-connect"));
    // The row shows once the card has grown to hold it.
    ASSERT_TRUE(pumpUntil(
        [&] { return serverConnect->visibleRegion().boundingRect().height() >= serverConnect->sizeHint().height(); }));
    EXPECT_EQ(searches, 1);
    saveGrab(window, u8("overview-add-provider-keys-card-local"));

    clickThroughWindow(*serverConnect);
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links.first().toString().contains(u8("openai_compatible"))) << links.first().toString().toStdString();
    EXPECT_EQ(listsOpened, 0) << "the server's own set-up opens, not the list";
}

} // namespace
} // namespace quorell::test
