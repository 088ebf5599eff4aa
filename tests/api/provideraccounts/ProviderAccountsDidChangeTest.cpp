/*
 * Posts account-change notices on a real NotificationBus and checks what an observer receives.
 * SetUp registers the observer before each test; postOnce then posts one notice and hands back the
 * copy that arrived, so a test can compare its optional fields with what went in.
 */
#include "api/provideraccounts/ProviderAccountsDidChange.h"

#include "base/notify/NotificationBus.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

QString noticeText(const char *text)
{
    return QString::fromUtf8(text);
}

class ProviderAccountsDidChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bus.observe<ProviderAccountsDidChange>(&context,
            [this](const ProviderAccountsDidChange &notice) { posted.append(notice); });
    }

    ProviderAccountsDidChange postOnce(const std::optional<QList<ProviderAccount>> &accounts,
        const std::optional<QString> &user = noticeText("uid-1"))
    {
        // A test may post several times, so the notices of earlier calls are dropped before the
        // count is checked.
        posted.clear();
        postAccountsDidChange(bus, user, accounts, requestedAt);
        EXPECT_EQ(posted.size(), 1);
        // value(0) gives a default-constructed notice when none arrived, so a missed post fails on
        // the count above and not on an out-of-range access.
        return posted.value(0);
    }

    NotificationBus bus;
    QObject context;
    QList<ProviderAccountsDidChange> posted;
    const QDateTime requestedAt{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
};

TEST_F(ProviderAccountsDidChangeTest, TheDateTravelsOnlyWithAList)
{
    const ProviderAccountsDidChange bare = postOnce(std::nullopt);
    EXPECT_EQ(bare.identityUserId, noticeText("uid-1"));
    EXPECT_FALSE(bare.accounts);
    EXPECT_FALSE(bare.requestedAt);

    // An empty list is a list: it says the person has no connections left.
    const ProviderAccountsDidChange emptied = postOnce(QList<ProviderAccount>{});
    ASSERT_TRUE(emptied.accounts);
    EXPECT_TRUE(emptied.accounts->isEmpty());
    // The bare notice above was posted with this same date and came out without it; a list, even
    // an empty one, brings it back.
    EXPECT_EQ(emptied.requestedAt, requestedAt);

    const ProviderAccountsDidChange listed = postOnce(QList<ProviderAccount>{ProviderAccount{.id = noticeText("a1")}});
    ASSERT_TRUE(listed.accounts);
    EXPECT_EQ(listed.accounts->value(0).id, noticeText("a1"));
}

TEST_F(ProviderAccountsDidChangeTest, ItNamesNobodyWhileNobodyIsSignedIn)
{
    EXPECT_FALSE(postOnce(std::nullopt, std::nullopt).identityUserId);
    EXPECT_FALSE(postOnce(QList<ProviderAccount>{}, std::nullopt).identityUserId);
}

} // namespace
} // namespace quorell
