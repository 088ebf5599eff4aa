// What the asset detail says of its copies in connected apps: each app's
// name and destination, the made-by line, the stressed status, which copies
// offer a new send, and which addresses are opened at all.

#include "viewmodels/assets/AssetDetailPaneModel.h"
#include "viewmodels/assets/AssetSentToTexts.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// A copy with every field the texts need, differing between callers only by its app; tests
// overwrite the one or two fields they are about.
AssetAppExport sentToCopy(AssetAppExport::App app = AssetAppExport::App::notion)
{
    AssetAppExport copy;
    copy.id = u"e1"_qs;
    copy.app = app;
    copy.externalURL = QUrl(u"https://www.notion.so/page-1"_qs);
    // Noon here and noon a day later in the made-line test are exactly one day apart, which is
    // what gives "yesterday" there.
    copy.createdAt = QDateTime(QDate(2027, 3, 14), QTime(12, 0));
    return copy;
}

} // namespace

TEST(AssetSentToTexts, EachAppHasItsNameAndSendsToItsOwnDestination)
{
    using A = AssetAppExport::App;
    using D = AssetSendDestination;
    // Three mappings are checked from one row, so an app added to the enum needs a row here for
    // its name, its destination and its open title.
    const struct
    {
        A app;
        const char *name;
        D destination;
    } cases[] = {
        {A::notion, "Notion", D::notion},
        {A::googleDocs, "Google Docs", D::googleDocs},
        {A::googleSlides, "Google Slides", D::googleSlides},
        {A::slack, "Slack", D::slack},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(assetsentto::appName(c.app), QString::fromLatin1(c.name));
        EXPECT_EQ(assetAppExportDestination(c.app), c.destination) << c.name;
        EXPECT_EQ(assetsentto::openTitle(sentToCopy(c.app)), u"Open in "_qs + QString::fromLatin1(c.name));
    }
}

TEST(AssetSentToTexts, MadeLineEndsWithWhoMadeTheCopy)
{
    const QDateTime now(QDate(2027, 3, 15), QTime(12, 0));
    // Being the maker wins over a stored name, so the first row says "You" and not "Dana". Other
    // names are trimmed, and one of nothing but white space counts as missing and gets the general
    // wording.
    const struct
    {
        bool byYou;
        std::optional<QString> name;
        QString expected;
    } cases[] = {
        {true, u"Dana"_qs, u"yesterday \u00B7 by You"_qs},
        {false, u" Dana Lee "_qs, u"yesterday \u00B7 by Dana Lee"_qs},
        {false, u"\n  "_qs, u"yesterday \u00B7 by A wyrle member"_qs},
        {false, std::nullopt, u"yesterday \u00B7 by A wyrle member"_qs},
    };
    for (const auto &c : cases) {
        AssetAppExport copy = sentToCopy();
        copy.createdByYou = c.byYou;
        copy.createdByName = c.name;
        EXPECT_EQ(assetsentto::madeLine(copy, now), c.expected);
    }
}

TEST(AssetSentToTexts, StatusIsStressedWhenOutOfDateOrDisconnected)
{
    // Either flag alone is enough to stress the status: a disconnected copy is stressed even while
    // its content is current. When disconnected, the label leads with that and puts the content's
    // state second, in lower case.
    const struct
    {
        bool sourceChanged;
        bool disconnected;
        const char *status;
        bool stressed;
    } cases[] = {
        {false, false, "Current", false},
        {true, false, "Out of date", true},
        {false, true, "Disconnected \u00B7 current", true},
        {true, true, "Disconnected \u00B7 out of date", true},
    };
    for (const auto &c : cases) {
        AssetAppExport copy = sentToCopy();
        copy.sourceChanged = c.sourceChanged;
        copy.disconnected = c.disconnected;
        // The labels hold a middle dot, which takes two bytes in UTF-8, so they are read with
        // fromUtf8 and not fromLatin1 as the plain app names are.
        EXPECT_EQ(copy.statusLabel(), QString::fromUtf8(c.status));
        EXPECT_EQ(assetsentto::stressesStatus(copy), c.stressed) << c.status;
    }
}

TEST(AssetSentToTexts, SendCurrentVersionFollowsOnlyThePrimarySendToTheCopysApp)
{
    using A = AssetAppExport::App;
    // The approve action is there to show that an action which sends nothing does not count as an
    // offer.
    const QList<AssetAction> notionOnly{AssetAction::sendTo(AssetSendDestination::notion),
        AssetAction::of(AssetAction::Kind::approve)};
    const QList<AssetAction> slackToo = notionOnly + QList{AssetAction::sendTo(AssetSendDestination::slack)};
    // The copies differ only in their app, so each answer comes from the action list: the app's
    // destination must be among the sends. Notion is offered by a Notion send, Slack only once a
    // Slack send is added, and an empty list offers nothing.
    EXPECT_TRUE(assetsentto::offersSendCurrentVersion(sentToCopy(A::notion), notionOnly));
    EXPECT_FALSE(assetsentto::offersSendCurrentVersion(sentToCopy(A::slack), notionOnly));
    EXPECT_FALSE(assetsentto::offersSendCurrentVersion(sentToCopy(A::googleDocs), notionOnly));
    EXPECT_TRUE(assetsentto::offersSendCurrentVersion(sentToCopy(A::slack), slackToo));
    EXPECT_FALSE(assetsentto::offersSendCurrentVersion(sentToCopy(A::notion), {}));
}

TEST(AssetSentToTexts, OnlyWebAddressesOfACopyAreOpened)
{
    const struct
    {
        const char *url;
        bool opened;
    } cases[] = {
        {"https://docs.google.com/document/d/1", true},
        {"http://intranet.example/page", true},
        {"HTTPS://WWW.NOTION.SO/Page", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"quorell://asset/a1", false},
        {"smb://server/share", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto &c : cases) {
        AssetAppExport copy = sentToCopy();
        copy.externalURL = QUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(assetsentto::openableURL(copy).has_value(), c.opened) << c.url;
    }
}
