// Loading what goes to an app: the deck source of Google Slides, the title
// Slack gets, a brief, the one downloadable file, the checksum, the size
// caps, the pages and channels offered and chosen, the load failures, and
// results that arrive too late.

#include "tests/services/assets/appsend/AssetAppSendFixture.h"

#include "platform/crypto/SHA256Stream.h"
#include "tests/support/TestText.h"

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Loads an asset for one destination at a time and checks the phase, text and choices the
// coordinator ends with, and which requests it made on the way. A load first lists the files, then
// picks one and downloads it, or uses the title or the brief instead; Notion also needs its parent
// pages. Where a test gives the listing, a download body or the shared pages beforehand the reply
// comes by itself, and otherwise the request stays open until release or reject settles it.
// Several tests then send, to see that the reviewed content is what goes out.
const QByteArray appSendLoadDeck = QByteArrayLiteral(R"({"slides": [{"layout": "title", "title": "Q3"}]})");

class AssetAppSendCoordinatorTest : public AssetAppSendFixture
{
protected:
    // Also turns the binding into a Slack one. Tests call it before the load, which is when the
    // channels on offer are worked out.
    void chooseChannels(QList<WyrleAppResources::SlackChannel> channels)
    {
        binding.provider = QStringLiteral("slack");
        binding.resourceConfig.channels = std::move(channels);
    }
    // Passing an empty list still counts as having chosen, which differs from not calling this at
    // all: only without a choice is the server asked for pages.
    void choosePages(QList<WyrleAppResources::NotionPage> pages) { binding.resourceConfig.pages = std::move(pages); }
};

} // namespace

TEST_F(AssetAppSendCoordinatorTest, GoogleSlidesTakesTheLastSourceFileOfTheDeck)
{
    // Two files have the source role, and s2 wins as the later one in the list. Its checksum is
    // the digest of the deck bytes below, so the download passes the check.
    listedFiles = QList<AssetFile>{file("t1", AssetFileRole::thumbnail), file("s1"), file("p1", AssetFileRole::preview),
        file("s2", AssetFileRole::source, SHA256Stream::hexDigest(appSendLoadDeck)),
        file("t2", AssetFileRole::thumbnail)};
    downloads.insert(u8("s2"), appSendLoadDeck);
    loaded(AssetSendDestination::googleSlides);

    ASSERT_EQ(downloadCalls.size(), 1);
    // The arguments are the asset, the file and the user the download is made for.
    EXPECT_EQ(downloadCalls[0].arguments, (QStringList{u8("asset-1"), u8("s2"), u8("uid-1")}));
    EXPECT_EQ(coordinator->phase(), Phase::ready());
    EXPECT_EQ(coordinator->markdown(), QString::fromUtf8(appSendLoadDeck));
    EXPECT_EQ(coordinator->deckSlides(), Deck::fromSource(appSendLoadDeck).slides);
    EXPECT_TRUE(coordinator->canSend());

    startSend();
    ASSERT_EQ(sendCalls.size(), 1);
    // The request names the file the text came from, which has to be the one that was loaded and
    // shown.
    EXPECT_EQ(sendCalls[0].request.contentFileId, u8("s2"));
    EXPECT_EQ(sendCalls[0].request.files,
        (QList{reviewed("s1"), reviewed("p1"), reviewed("s2", SHA256Stream::hexDigest(appSendLoadDeck))}))
        << "every file but the thumbnails goes along";
}

TEST_F(AssetAppSendCoordinatorTest, GoogleSlidesRefusesADeckWithoutASourceItCanTake)
{
    // A chunked payload cannot serve as the deck source, whatever its bytes hold.
    AssetFile chunked = file("s2");
    chunked.payloadFormat = QString(AssetFile::chunkedAeadPayloadFormat);
    const struct
    {
        // The second case has a usable s1 before the chunked s2. It still fails, because only the
        // last source is considered and there is no going back to an earlier one.
        const char *name;
        QList<AssetFile> files;
        QByteArray source;
        QString reason;
    } cases[] = {
        {"no source", {file("p1", AssetFileRole::preview), file("t1", AssetFileRole::thumbnail)}, {},
            u8("This deck has no source Google Slides can take.")},
        {"the last source is chunked", {file("s1"), chunked}, appSendLoadDeck,
            u8("This deck has no source Google Slides can take.")},
        {"no deck", {file("s2")}, QByteArrayLiteral("# Notes"),
            u8("This deck's source isn't one Google Slides can take.")},
        {"no UTF-8", {file("s2")}, QByteArrayLiteral("{\"slides\": [{\"layout\": \"title\", \"title\": \"Q\xff\"}]}"),
            u8("This deck's source isn't one Google Slides can take.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        listedFiles = c.files;
        // Both ids get the same bytes. In the chunked case these are a valid deck, so a
        // coordinator that fell back to s1 would become ready and be noticed.
        downloads = {{u8("s1"), c.source}, {u8("s2"), c.source}};
        downloadCalls.clear();
        loaded(AssetSendDestination::googleSlides);
        EXPECT_EQ(coordinator->phase(), Phase::loadFailed(c.reason));
        // Without a source, or with a chunked one, the refusal comes before any download. The
        // other two cases need the bytes to find out, so they download once.
        EXPECT_EQ(downloadCalls.size(), c.source.isEmpty() || c.files.contains(chunked) ? 0 : 1);
        EXPECT_FALSE(coordinator->canSend());
    }
}

TEST_F(AssetAppSendCoordinatorTest, TheChecksumMustBeTheExactLowerCaseDigest)
{
    const QByteArray body = QByteArrayLiteral("# Plan\n");
    const QString digest = SHA256Stream::hexDigest(body);
    // An absent and an empty checksum both mean that there is nothing to compare. Otherwise the
    // text must match exactly: upper case or a trailing space fails, and so does the digest of the
    // same body without its final newline.
    const struct
    {
        std::optional<QString> checksum;
        bool passes;
    } cases[] = {
        {std::nullopt, true},
        {QString(), true},
        {digest, true},
        {digest.toUpper(), false},
        {digest + u8(" "), false},
        {SHA256Stream::hexDigest("# Plan"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checksum.value_or(u8("(absent)")).toStdString());
        listedFiles = QList<AssetFile>{file("f1", AssetFileRole::source, c.checksum)};
        downloads = {{u8("f1"), body}};
        loaded(AssetSendDestination::googleDocs);
        EXPECT_EQ(coordinator->phase(),
            c.passes ? Phase::ready()
                     : Phase::loadFailed(u8("The asset changed while it opened. Close this and send again.")));
    }
}

TEST_F(AssetAppSendCoordinatorTest, SlackGetsOnlyTheTitleOfAnAssetThatIsNoTextAndNoBrief)
{
    asset.isTextDocument = false;
    QString thumbs;
    // The thumb and its skin tone are two code points of two UTF-16 units each, but one character
    // to a reader. Cutting by units or code points would give a different length or split a pair.
    for (int i = 0; i < 250; ++i)
        thumbs += u8("\U0001F44D\U0001F3FD");
    // The blanks around the title are trimmed and do not count towards the 200 characters, so the
    // expected text starts with the first thumb and has 200 * 4 = 800 units.
    asset.title = u8(" \n") + thumbs + u8("\t");
    listedFiles = QList<AssetFile>{file("f1")};
    // A body is on offer, so an empty list of download calls shows that the coordinator did not
    // want it, not that it failed to get it.
    downloads.insert(u8("f1"), QByteArrayLiteral("text"));
    chooseChannels({{.id = u8("C1"), .name = u8("general")}});
    loaded(AssetSendDestination::slack);

    EXPECT_TRUE(downloadCalls.isEmpty());
    EXPECT_EQ(coordinator->markdown(), thumbs.left(200 * 4)) << "200 user-perceived characters";
    EXPECT_TRUE(coordinator->postsTitleOnly());
    // The channel name gets its # here; the id is passed on as it is.
    EXPECT_EQ(coordinator->channels(), (QList{ParentPage{.id = u8("C1"), .title = u8("#general")}}));
    EXPECT_EQ(coordinator->channelId(), u8("C1")) << "the only channel is chosen without the user";
    EXPECT_EQ(coordinator->phase(), Phase::ready());
    EXPECT_TRUE(coordinator->canSend());
}

TEST_F(AssetAppSendCoordinatorTest, ABriefGoesAsItsMarkdownWithoutADownload)
{
    asset.type = AssetType{u8("implementation_brief")};
    // Not being a text document would leave Slack with just the title, but the type is looked at
    // first and the description becomes the content.
    asset.isTextDocument = false;
    asset.description = u8("  Ship the widget.\n");
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("text"));
    chooseChannels({{.id = u8("C1"), .name = u8("general")}});
    // Both destinations get the trimmed description. Slack comes last, so the send after the loop
    // is a Slack one.
    for (const AssetSendDestination destination : {AssetSendDestination::googleDocs, AssetSendDestination::slack}) {
        loaded(destination);
        EXPECT_EQ(coordinator->markdown(), u8("Ship the widget."));
        EXPECT_FALSE(coordinator->postsTitleOnly());
        EXPECT_EQ(coordinator->phase(), Phase::ready());
    }
    // The listed file has a body ready, yet neither destination asked for it.
    EXPECT_TRUE(downloadCalls.isEmpty());

    startSend();
    // Text for Slack goes out through the draft request, so the call turns up in draftCalls and
    // not in sendCalls.
    ASSERT_EQ(draftCalls.size(), 1);
    EXPECT_EQ(draftCalls[0].request.text, u8("Ship the widget."));
}

TEST_F(AssetAppSendCoordinatorTest, TheOneFileBesideThumbnailsBecomesTheContent)
{
    // The file has the data role and not the source role: what counts is that it is the only one
    // left once the thumbnails are set aside.
    listedFiles = QList<AssetFile>{file("t1", AssetFileRole::thumbnail), file("f1", AssetFileRole::data)};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Hello \xC3\xA9\n"));
    loaded(AssetSendDestination::googleDocs);

    ASSERT_EQ(downloadCalls.size(), 1);
    EXPECT_EQ(downloadCalls[0].arguments, (QStringList{u8("asset-1"), u8("f1"), u8("uid-1")}));
    // The two bytes C3 A9 decode to one é. The final newline stays, since a downloaded text is not
    // trimmed the way a title or a brief is.
    EXPECT_EQ(coordinator->markdown(), u8("# Hello \u00e9\n"));
    EXPECT_EQ(coordinator->phase(), Phase::ready());

    startSend();
    ASSERT_EQ(sendCalls.size(), 1);
    EXPECT_EQ(sendCalls[0].request.contentFileId, u8("f1"));
}

TEST_F(AssetAppSendCoordinatorTest, ContentThatIsNoTextFailsOrLeavesSlackTheTitle)
{
    AssetFile chunked = file("f1");
    chunked.payloadFormat = QString(AssetFile::chunkedAeadPayloadFormat);
    // A channel and a page are configured up front, so the cases differ only in their files and
    // bytes.
    chooseChannels({{.id = u8("C1"), .name = u8("general")}});
    choosePages({{.id = u8("P1"), .title = u8("Roadmap")}});
    const struct
    {
        // With no single file to download, Slack falls back to the title while the other
        // destinations refuse. Once a file has been downloaded and is not UTF-8, Slack fails too.
        const char *name;
        AssetSendDestination destination;
        QList<AssetFile> files;
        QByteArray body;
        std::optional<QString> reason; // none: Slack gets the title
    } cases[] = {
        {"chunked only file, Notion", AssetSendDestination::notion, {chunked}, QByteArrayLiteral("text"),
            u8("This asset isn't a text or Markdown file Notion can take.")},
        {"chunked only file, Slack", AssetSendDestination::slack, {chunked}, QByteArrayLiteral("text"), std::nullopt},
        {"two files, Google Docs", AssetSendDestination::googleDocs, {file("f1"), file("f2")},
            QByteArrayLiteral("text"), u8("This asset isn't a text or Markdown file Google Docs can take.")},
        {"two files, Slack", AssetSendDestination::slack, {file("f1"), file("f2")}, QByteArrayLiteral("text"),
            std::nullopt},
        {"no files, Notion", AssetSendDestination::notion, {}, {},
            u8("This asset isn't a text or Markdown file Notion can take.")},
        {"a bad byte", AssetSendDestination::googleDocs, {file("f1")}, QByteArrayLiteral("ok \xC3\x28"),
            u8("This file isn't text Google Docs can take.")},
        {"an encoded surrogate", AssetSendDestination::notion, {file("f1")}, QByteArrayLiteral("\xED\xA0\x80"),
            u8("This file isn't text Notion can take.")},
        {"a cut sequence, Slack", AssetSendDestination::slack, {file("f1")}, QByteArrayLiteral("ok \xE2\x82"),
            u8("This file isn't text Slack can take.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        listedFiles = c.files;
        downloads = {{u8("f1"), c.body}};
        downloadCalls.clear();
        loaded(c.destination);
        if (c.reason) {
            EXPECT_EQ(coordinator->phase(), Phase::loadFailed(*c.reason));
        } else {
            EXPECT_EQ(coordinator->phase(), Phase::ready());
            // The fallback is a ready state and not an error; postsTitleOnly is what tells it
            // apart from a text that was loaded.
            EXPECT_TRUE(coordinator->postsTitleOnly());
            EXPECT_EQ(coordinator->markdown(), u8("Launch plan"));
        }
        // Only a single file that is not chunked is fetched. Two files, none, or a chunked one are
        // settled from the list alone.
        EXPECT_EQ(downloadCalls.size(), c.files.size() == 1 && !c.files.contains(chunked) ? 1 : 0);
    }
}

TEST_F(AssetAppSendCoordinatorTest, SlackTakesFourThousandCharactersAndNoMore)
{
    chooseChannels({{.id = u8("C1"), .name = u8("general")}});
    listedFiles = QList<AssetFile>{file("f1")};
    // Each "e" with its combining accent is one character of two UTF-16 units.
    const QByteArray accented = QByteArrayLiteral("e\xCC\x81");
    // 4000 accented letters are 8000 UTF-16 units and 12,000 bytes, yet they pass, so the limit
    // counts characters. One more and the title goes out instead of a shortened text.
    for (const qsizetype count : {4000, 4001}) {
        SCOPED_TRACE(count);
        downloads = {{u8("f1"), accented.repeated(count)}};
        loaded(AssetSendDestination::slack);
        EXPECT_EQ(coordinator->phase(), Phase::ready());
        EXPECT_EQ(coordinator->postsTitleOnly(), count > 4000);
        EXPECT_EQ(coordinator->markdown(),
            count > 4000 ? u8("Launch plan") : QString::fromUtf8(accented.repeated(count)));
    }
}

TEST_F(AssetAppSendCoordinatorTest, DocumentsTakeHalfAMebibyteOfUTF8AndNoMore)
{
    choosePages({{.id = u8("P1"), .title = u8("Roadmap")}});
    listedFiles = QList<AssetFile>{file("f1")};
    // 262,144 times two bytes is exactly 524,288. As characters this is only half as much, so the
    // limit is on the encoded size.
    const QByteArray twoBytes = QByteArrayLiteral("\xC3\xA9").repeated(262'144);
    for (const AssetSendDestination destination : {AssetSendDestination::notion, AssetSendDestination::googleDocs}) {
        downloads = {{u8("f1"), twoBytes}};
        loaded(destination);
        EXPECT_EQ(coordinator->phase(), Phase::ready()) << "exactly 524,288 bytes pass";

        // A single ASCII letter brings it to 524,289 bytes. Here the load fails, with no fallback
        // to the title as on Slack.
        downloads = {{u8("f1"), twoBytes + QByteArrayLiteral("a")}};
        loaded(destination);
        EXPECT_EQ(coordinator->phase(),
            Phase::loadFailed(u8("This asset is too large to send to ") + appsend::destinationName(destination)
                + u8(".")));
    }
}

TEST_F(AssetAppSendCoordinatorTest, NotionOffersTheWyrlesChosenPagesWithoutAskingTheServer)
{
    choosePages({{.id = u8("P1"), .title = u8("Roadmap")}, {.id = u8("P2"), .title = u8("Notes")}});
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Plan"));
    // The server would offer a different page and say there are more, so any trace of P9 or of
    // more pages would show that it had been asked.
    sharedPages = NotionPageList{.pages = {NotionPageChoice{.id = u8("P9"), .title = u8("Other")}}, .more = true};
    loaded(AssetSendDestination::notion);

    EXPECT_TRUE(pageCalls.isEmpty());
    EXPECT_EQ(coordinator->parentPages(),
        (QList{ParentPage{.id = u8("P1"), .title = u8("Roadmap")}, ParentPage{.id = u8("P2"), .title = u8("Notes")}}));
    EXPECT_FALSE(coordinator->morePagesShared());
    EXPECT_FALSE(coordinator->parentPageId().has_value()) << "two pages: the user chooses";
    EXPECT_EQ(coordinator->phase(), Phase::ready());
    // Ready means that the content is loaded. Sending also needs a parent page, and with two on
    // offer none is picked for the user.
    EXPECT_FALSE(coordinator->canSend());
    coordinator->setParentPageId(u8("P2"));
    EXPECT_TRUE(coordinator->canSend());

    choosePages({});
    loaded(AssetSendDestination::notion);
    // An empty list must not be read as no choice, or the server's pages would be offered against
    // what the wyrle was set to.
    EXPECT_TRUE(pageCalls.isEmpty()) << "an empty choice is a choice";
    EXPECT_TRUE(coordinator->parentPages().isEmpty());
    // Without a page there is no parent to send to, so sending stays blocked.
    EXPECT_FALSE(coordinator->canSend());
}

TEST_F(AssetAppSendCoordinatorTest, NotionAsksForTheSharedPagesWhenTheWyrleChoseNone)
{
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Plan"));
    // No pages were chosen for the wyrle, so this reply is what fills the list.
    sharedPages = NotionPageList{.pages = {NotionPageChoice{.id = u8("P1"), .title = u8("Roadmap")}}, .more = true};
    loaded(AssetSendDestination::notion);

    ASSERT_EQ(pageCalls.size(), 1);
    // The pages are asked for by wyrle and connected account.
    EXPECT_EQ(pageCalls[0].arguments, (QStringList{u8("wyrle-1"), u8("acc-1")}));
    EXPECT_EQ(coordinator->parentPages(), (QList{ParentPage{.id = u8("P1"), .title = u8("Roadmap")}}));
    EXPECT_TRUE(coordinator->morePagesShared());
    // A single offered page is chosen without the user, even though the server says there are
    // more.
    EXPECT_EQ(coordinator->parentPageId(), u8("P1"));
    EXPECT_EQ(coordinator->phase(), Phase::ready());
    EXPECT_TRUE(coordinator->canSend());

    // With no pages set, the fixture leaves the next page request open until the test rejects it.
    sharedPages.reset();
    startLoad();
    ASSERT_EQ(pageCalls.size(), 2);
    EXPECT_EQ(coordinator->phase(), Phase::loading()) << "ready only once the pages are there";
    reject(pageCalls[1].reply, std::make_exception_ptr(std::runtime_error("offline")));
    // The text itself arrived, but Notion cannot do without the pages, so their failure fails the
    // whole load.
    EXPECT_EQ(coordinator->phase(),
        Phase::loadFailed(u8("Couldn't open the asset. Check your connection and try again.")));
}

TEST_F(AssetAppSendCoordinatorTest, AReloadKeepsAChoiceStillOfferedAndReplacesOneThatVanished)
{
    // Uses each id as its title too, since only the ids matter for the choice.
    const auto pages = [](std::initializer_list<const char *> ids) {
        NotionPageList list;
        for (const char *id : ids)
            list.pages.append(NotionPageChoice{.id = u8(id), .title = u8(id)});
        return list;
    };
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Plan"));
    sharedPages = pages({"P1", "P2"});
    loaded(AssetSendDestination::notion);
    coordinator->setParentPageId(u8("P2"));

    // The rows build on each other. P2 is still offered in the first and stays chosen. It vanishes
    // in the second, where P3 is the only page and takes its place. In the third P3 is gone and
    // two pages are left, so nothing is chosen, and an empty offer leaves it that way.
    const struct
    {
        NotionPageList offered;
        std::optional<QString> chosen;
    } reloads[] = {
        {pages({"P1", "P2", "P3"}), u8("P2")},
        {pages({"P3"}), u8("P3")},
        {pages({"P4", "P5"}), std::nullopt},
        {pages({}), std::nullopt},
    };
    for (const auto &reload : reloads) {
        sharedPages = reload.offered;
        // Loads again on the same coordinator, which is why the earlier choice is there to be kept
        // or replaced.
        startLoad();
        EXPECT_EQ(coordinator->parentPageId(), reload.chosen);
    }
}

TEST_F(AssetAppSendCoordinatorTest, AFailedListingOrDownloadCannotOpenTheAsset)
{
    const QString reason = u8("Couldn't open the asset. Check your connection and try again.");
    // Without a prepared list the file request stays open, so the test can fail it by hand.
    listedFiles.reset();
    make(AssetSendDestination::googleDocs);
    startLoad();
    reject(fileCalls[0].reply, std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_EQ(coordinator->phase(), Phase::loadFailed(reason));

    // The same coordinator is loaded again: a failed load does not stop a later one. The list now
    // comes by itself, but f1 has no body, so this time the download is what stays open.
    listedFiles = QList<AssetFile>{file("f1")};
    startLoad();
    ASSERT_EQ(downloadCalls.size(), 1);
    reject(downloadCalls[0].reply, std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_EQ(coordinator->phase(), Phase::loadFailed(reason));
}

TEST_F(AssetAppSendCoordinatorTest, ResultsAfterTheSheetWentOrForACancelledTaskChangeNothing)
{
    listedFiles.reset();
    make(AssetSendDestination::googleDocs);

    // The sheet goes with its account's content while the list is out.
    startLoad();
    coordinator.reset();
    // The list arrives after the coordinator has gone, and the load must stop there instead of
    // going on to download f1.
    release(fileCalls[0].reply, QList<AssetFile>{file("f1")});
    EXPECT_TRUE(downloadCalls.isEmpty());

    make(AssetSendDestination::googleDocs);
    startLoad();
    coordinator.reset();
    // The fixture keeps its calls when a new coordinator is made, so the second one's request has
    // index 1 and the third one's, below, index 2.
    reject(fileCalls[1].reply, std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_TRUE(downloadCalls.isEmpty());

    make(AssetSendDestination::googleDocs);
    CancellationSource task;
    TaskOutcome<void> cancelled;
    // Started directly and not through startLoad, because this load needs a token that the test
    // can cancel.
    collect(coordinator->load(task.token()), cancelled);
    release(fileCalls[2].reply, QList<AssetFile>{file("f1")});
    ASSERT_EQ(downloadCalls.size(), 1);
    // Cancelled while the download is out. The task ends, but the coordinator stays as it was: no
    // text, and no load failure shown for something the caller stopped.
    task.cancel();
    pumpEvents();
    EXPECT_TRUE(cancelled.done);
    EXPECT_EQ(coordinator->phase(), Phase::loading());
    EXPECT_TRUE(coordinator->markdown().isEmpty());
}

TEST_F(AssetAppSendCoordinatorTest, ANewerLoadSupersedesAnOlderOne)
{
    listedFiles.reset();
    // Both bodies are ready, so an older list that was still followed would replace the newer text
    // at once.
    downloads = {{u8("old"), QByteArrayLiteral("older")}, {u8("new"), QByteArrayLiteral("newer")}};
    make(AssetSendDestination::googleDocs);
    startLoad();
    startLoad();
    release(fileCalls[1].reply, QList<AssetFile>{file("new")});
    EXPECT_EQ(coordinator->markdown(), u8("newer"));
    // The older list arrives last and is dropped before its download: the count stays at one, from
    // the newer load.
    release(fileCalls[0].reply, QList<AssetFile>{file("old")});
    EXPECT_EQ(downloadCalls.size(), 1);
    EXPECT_EQ(coordinator->markdown(), u8("newer"));
    EXPECT_EQ(coordinator->phase(), Phase::ready());
}

TEST_F(AssetAppSendCoordinatorTest, EachRealChangeIsReportedOnce)
{
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(u8("f1"), QByteArrayLiteral("# Plan"));
    loaded(AssetSendDestination::googleDocs);
    // The first load reports its text before the phase, so whoever reacts to ready can already
    // read it. Entering the loading phase is not reported here.
    EXPECT_EQ(changes, (QList{Coordinator::Field::markdown, Coordinator::Field::phase}));

    changes.clear();
    startLoad();
    // The second load brings the same text, so markdown is left out and only the two phase changes
    // are reported.
    EXPECT_EQ(changes, (QList{Coordinator::Field::phase, Coordinator::Field::phase})) << "loading, then ready";
    changes.clear();
    // Setting the text it already has is no change and must not reach the listener.
    coordinator->setMarkdown(u8("# Plan"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(AssetAppSendCoordinatorTest, ACoordinatorReleasedDuringALoadIsLeftAlone)
{
    listedFiles = QList<AssetFile>{file("f1")};
    make(AssetSendDestination::googleDocs);
    startLoad();
    ASSERT_EQ(downloadCalls.size(), 1);
    coordinator.reset();
    // The download is answered after the coordinator has gone. The load must not touch it any
    // more, but the waiting task still has to end.
    release(downloadCalls[0].reply, QByteArrayLiteral("# Plan"));
    EXPECT_TRUE(loadOutcome.done);
}
