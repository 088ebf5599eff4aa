// The asset search index over scripted listings and body downloads that the
// test can hold and release in any order: revisions, searchable types, the
// account binding, pruning, entry texts, the content budget and its
// reservations, resets and cancellation while builds run, at most four
// builds at once; and the live loading against the fake backend.

#include "services/assets/search/AssetSearchIndex.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "models/assets/AssetFile.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorell;
using namespace quorell::test;

namespace {

using AssetIndexEntry = AssetSearchIndex::Entry;
using AssetIndexRequest = AssetSearchIndex::Request;

// An unset file count is not the same input as 0, though both give the same revision and no
// listing. The update date stays unset here, so revisions built from this helper carry "0.0" in
// the middle.
Asset searchAsset(const QString &id, std::optional<qint64> fileCount = 1)
{
    Asset asset;
    asset.id = id;
    asset.fileCount = fileCount;
    return asset;
}

// The declared size is what the index charges against its content budget, not the length of the
// body that arrives. With the default, a file whose scripted body is "alpha" (5 bytes) still
// counts as 10.
AssetFile searchFile(const QString &id, const QString &name, const QString &mimeType = QStringLiteral("text/plain"),
    qint64 size = 10)
{
    AssetFile file;
    file.id = id;
    file.fileName = name;
    file.mimeType = mimeType;
    file.sizeBytes = size;
    return file;
}

// Tests script listings by asset id and bodies by file id, then run refreshes against them. An id
// that was not scripted fails with SampleError, which is how a test makes a build fail. With a
// hold flag set, the calls wait instead, and the test decides when and in which order they end.
class AssetSearchIndexTest : public ::testing::Test
{
protected:
    // The reply is a copy that shares its state with the one the waiting coroutine holds, so
    // finishing the copy resumes that coroutine.
    struct HeldListing
    {
        QString assetId;
        SharedCompletion<QList<AssetFile>> reply;
    };
    struct HeldBody
    {
        QString fileId;
        SharedCompletion<QByteArray> reply;
    };

    // The index goes first, then whatever is still held is failed, then events run, so coroutines
    // left waiting end while the fixture members they reach through `this` still exist. The loops
    // do not skip replies a test already released, so completing one twice has to stay harmless.
    void TearDown() override
    {
        index.reset();
        for (HeldListing &held : heldListings)
            held.reply.fail(std::make_exception_ptr(Cancelled()));
        for (HeldBody &held : heldBodies)
            held.reply.fail(std::make_exception_ptr(Cancelled()));
        pumpEvents();
    }

    // The lambdas only forward to member coroutines and are not coroutines themselves. A suspended
    // load therefore depends on the fixture, not on the captures of a lambda that may be gone. The
    // ids are passed by value for the same reason: the coroutine frame needs its own copies across
    // a wait.
    AssetFileLoading loading()
    {
        return {
            .loadFiles = [this](QString assetId, CancellationToken token) { return loadFiles(assetId, token); },
            .downloadFile = [this](QString assetId, QString fileId, QString account,
                                CancellationToken token) { return downloadBody(assetId, fileId, account, token); },
        };
    }

    QCoro::Task<QList<AssetFile>> loadFiles(QString assetId, CancellationToken token)
    {
        // Logged before anything can wait or throw, so held and failing calls are counted too.
        listings.append(assetId);
        if (holdListings) {
            const SharedCompletion<QList<AssetFile>> reply;
            heldListings.append({assetId, reply});
            // Waiting with the token lets a cancelled refresh end here without the test releasing
            // the reply.
            co_return co_await reply.wait(token);
        }
        // A missing key is a failed listing, while a key with an empty list is a listing that
        // succeeds with no files. Tests use both, so do not replace the check with a plain value()
        // lookup.
        if (!files.contains(assetId))
            throw SampleError();
        co_return files.value(assetId);
    }

    // The asset id is ignored, so bodies are found by file id alone and file ids must differ
    // between assets whose bodies a test tells apart.
    QCoro::Task<QByteArray> downloadBody(QString, QString fileId, QString account, CancellationToken token)
    {
        bodyRequests.append(fileId);
        bodyAccounts.append(account);
        if (holdBodies) {
            const SharedCompletion<QByteArray> reply;
            heldBodies.append({fileId, reply});
            co_return co_await reply.wait(token);
        }
        if (!bodies.contains(fileId))
            throw SampleError();
        co_return bodies.value(fileId);
    }

    // Runs a refresh to its end; the entries it reported, in order.
    QStringList refresh(QList<AssetIndexRequest> requests, QSet<QString> keep,
        std::optional<QString> account = QStringLiteral("uid-1"))
    {
        // The callback writes to a local by reference, which holds because runTask returns after
        // the refresh has ended. Tests that need to act during a refresh start it through
        // collect() instead.
        QStringList reported;
        runTask(index->refresh(std::move(requests), std::move(keep), std::move(account),
            [&reported](const QString &assetId, const AssetIndexEntry &) { reported.append(assetId); }));
        return reported;
    }
    // An unknown id gives a default Entry rather than a failure, so a test that must prove an
    // entry exists or is gone looks at the keys or the size of entries().
    AssetIndexEntry entryOf(const QString &assetId) const { return index->entries().value(assetId); }

    // Copies first: the release resumes builds that may hold more replies.
    void releaseBody(qsizetype index, const QByteArray &body)
    {
        // The parameter hides the fixture's index member; here it is a position in heldBodies, in
        // the order the downloads were asked for.
        SharedCompletion<QByteArray> reply = heldBodies[index].reply;
        reply.finish(body);
    }
    void failBody(qsizetype index)
    {
        SharedCompletion<QByteArray> reply = heldBodies[index].reply;
        reply.fail(std::make_exception_ptr(SampleError()));
    }

    // The initializer runs before the members below are constructed. That works because loading()
    // merely captures `this` and reads none of them until a refresh calls back.
    std::unique_ptr<AssetSearchIndex> index = std::make_unique<AssetSearchIndex>(loading());
    QHash<QString, QList<AssetFile>> files;
    QHash<QString, QByteArray> bodies;
    bool holdListings = false;
    bool holdBodies = false;
    QStringList listings;
    QStringList bodyRequests;
    QStringList bodyAccounts;
    QList<HeldListing> heldListings;
    QList<HeldBody> heldBodies;
};

} // namespace

// A revision is the file count, the update time in seconds since 1970 and the content flag, joined
// by bars. A missing count reads as 0 and a missing date as 0.0. Fractions keep no trailing zeros
// but at least one decimal: .100 becomes ".1" and a whole second ends in ".0". Half a second
// before 1970 gives "-0.5". A change in this format would make stored revisions differ from newly
// computed ones.
TEST(AssetSearchIndexRules, RevisionsAreCountDateAndFlag)
{
    const auto at = [](const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs); };
    const struct
    {
        std::optional<qint64> fileCount;
        std::optional<QDateTime> updatedAt;
        bool includeContent;
        QString revision;
    } cases[] = {
        {3, std::nullopt, true, QStringLiteral("3|0.0|true")},
        {std::nullopt, std::nullopt, false, QStringLiteral("0|0.0|false")},
        {1, at("2024-01-02T03:04:05Z"), false, QStringLiteral("1|1704164645.0|false")},
        {1, at("2024-01-02T03:04:05.678Z"), true, QStringLiteral("1|1704164645.678|true")},
        {2, at("2024-01-02T03:04:05.100Z"), true, QStringLiteral("2|1704164645.1|true")},
        {0, at("1969-12-31T23:59:59.5Z"), true, QStringLiteral("0|-0.5|true")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.revision.toStdString());
        Asset asset = searchAsset(QStringLiteral("a"), c.fileCount);
        asset.updatedAt = c.updatedAt;
        EXPECT_EQ(AssetSearchIndex::revision(asset, c.includeContent), c.revision);
    }
}

TEST(AssetSearchIndexRules, OnlyTextLikeTypesAreRead)
{
    // Case, parameters after a semicolon and surrounding blanks or tabs do not matter. JSON
    // matches as a whole type or as a "+json" ending, and SVG is accepted although it is an image
    // type. An empty part before the first semicolon is passed over, so ";text/html" counts as
    // text/html.
    for (const char *type : {"text/plain", "TEXT/Markdown; charset=UTF-8", " \ttext/csv\t ", "application/json",
             "application/vnd.api+json", "application/x-ndjson", "image/svg+xml", ";text/html"}) {
        EXPECT_TRUE(AssetSearchIndex::isSearchableText(QLatin1String(type))) << type;
    }
    // These mark the edges of the accepted cases: "application/jsonx" shows that JSON is no prefix
    // match, a leading newline is not trimmed like a blank or tab, and a blank before the
    // semicolon stands as the type itself and matches nothing.
    for (const char *type : {"", "image/png", "application/xml", "application/pdf", "application/jsonx", "\ntext/plain",
             " ;text/plain", "application/octet-stream"}) {
        EXPECT_FALSE(AssetSearchIndex::isSearchableText(QLatin1String(type))) << type;
    }
}

TEST_F(AssetSearchIndexTest, ARefreshBelongsToOneAccount)
{
    files[QStringLiteral("a")] = {searchFile(QStringLiteral("fa"), QStringLiteral("a.txt"))};
    bodies[QStringLiteral("fa")] = "alpha";
    // The ids to keep are empty, yet both entries are stored: that set decides which older entries
    // survive, not which new ones are accepted.
    refresh({{searchAsset(QStringLiteral("a")), true}, {searchAsset(QStringLiteral("b"), 0), false}}, {});
    ASSERT_EQ(index->entries().size(), 2);
    // This is the declared size of "fa"; "b" has no files and adds nothing.
    EXPECT_EQ(index->heldBytes(), 10);
    EXPECT_EQ(bodyAccounts, QStringList{QStringLiteral("uid-1")});

    // Without an account nothing happens, whatever is asked.
    EXPECT_TRUE(refresh({{searchAsset(QStringLiteral("c"), 0), false}}, {}, std::nullopt).isEmpty());
    EXPECT_EQ(index->entries().size(), 2);
    EXPECT_EQ(index->account(), QStringLiteral("uid-1"));

    // Another account starts from nothing, though its ids to keep name the old entries.
    const qint64 generation = index->generation();
    const QStringList reported = refresh({{searchAsset(QStringLiteral("c"), 0), false}},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("uid-2"));
    EXPECT_EQ(reported, QStringList{QStringLiteral("c")});
    EXPECT_EQ(index->entries().keys(), QList<QString>{QStringLiteral("c")});
    EXPECT_EQ(index->account(), QStringLiteral("uid-2"));
    // Switching accounts moves the generation on by one, and the 10 bytes of the old account's
    // entry are given back with it.
    EXPECT_EQ(index->generation(), generation + 1);
    EXPECT_EQ(index->heldBytes(), 0);
}

TEST_F(AssetSearchIndexTest, EntriesNotKeptOrRequestedAgainGoFirst)
{
    for (const char *id : {"a", "b", "c"}) {
        files[QLatin1String(id)] = {
            searchFile(QStringLiteral("f") + QLatin1String(id), QLatin1String(id) + QStringLiteral(".md"))};
        bodies[QStringLiteral("f") + QLatin1String(id)] = id;
    }
    const QSet<QString> all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    refresh({{searchAsset(QStringLiteral("a")), true}, {searchAsset(QStringLiteral("b")), true},
                {searchAsset(QStringLiteral("c")), true}},
        all);
    EXPECT_EQ(index->heldBytes(), 30);

    // "b" is no longer listed; "c" is asked again and its build fails: it has no entry now.
    files.remove(QStringLiteral("c"));
    // Being in the set to keep does not save "c", since a requested entry is dropped before its
    // rebuild. The failed build does not fail the refresh either. Of the 30 bytes, "b" and "c"
    // give back 10 each, which leaves the 10 of "a".
    refresh({{searchAsset(QStringLiteral("c")), true}}, {QStringLiteral("a"), QStringLiteral("c")});
    EXPECT_EQ(index->entries().keys(), QList<QString>{QStringLiteral("a")});
    EXPECT_EQ(index->heldBytes(), 10);

    // Nothing to keep removes everything.
    refresh({}, {});
    EXPECT_TRUE(index->entries().isEmpty());
    EXPECT_EQ(index->heldBytes(), 0);
}

TEST_F(AssetSearchIndexTest, AnEntryHoldsTheNamesThenTheContentsRead)
{
    // Without files nothing is asked.
    for (const bool content : {true, false}) {
        // With no count or a count of 0 the entry is made without a listing call; the check of
        // `listings` further down, which finds a single id, proves it for all four rounds. The
        // entry's includesContent then simply follows the request.
        for (const std::optional<qint64> count : {std::optional<qint64>(), std::optional<qint64>(0)}) {
            refresh({{searchAsset(QStringLiteral("empty"), count), content}}, {});
            EXPECT_EQ(entryOf(QStringLiteral("empty")),
                (AssetIndexEntry{.revision =
                                     AssetSearchIndex::revision(searchAsset(QStringLiteral("empty"), count), content),
                    .text = {},
                    .includesContent = content}));
        }
    }
    // The asset claims two files but its listing is empty. The listing is asked for because of the
    // count, and with nothing left unread the content counts as complete.
    files[QStringLiteral("listed-empty")] = {};
    refresh({{searchAsset(QStringLiteral("listed-empty"), 2), true}}, {});
    EXPECT_EQ(entryOf(QStringLiteral("listed-empty")).text, QString());
    EXPECT_TRUE(entryOf(QStringLiteral("listed-empty")).includesContent);
    EXPECT_EQ(listings, QStringList{QStringLiteral("listed-empty")});

    AssetFile sealed =
        searchFile(QStringLiteral("f3"), QStringLiteral("big.json"), QStringLiteral("application/json"), 99);
    // The type alone would make this file searchable; the payload format is what keeps its body
    // from being read.
    sealed.payloadFormat = QStringLiteral("chunked-aead-v1");
    files[QStringLiteral("a")] = {searchFile(QStringLiteral("f1"), QStringLiteral("notes.md"),
                                      QStringLiteral("text/markdown"), 4),
        searchFile(QStringLiteral("f2"), QStringLiteral("photo.png"), QStringLiteral("image/png"), 1000), sealed,
        searchFile(QStringLiteral("f4"), QStringLiteral("data.json"), QStringLiteral("application/json"), 7)};
    bodies[QStringLiteral("f1")] = "# Hi";
    bodies[QStringLiteral("f4")] = "{\"a\":1}";

    // Without content, the text is the file names in listing order, one per line, whatever their
    // types, and no body is requested.
    refresh({{searchAsset(QStringLiteral("a"), 4), false}}, {});
    EXPECT_EQ(entryOf(QStringLiteral("a")).text, QStringLiteral("notes.md\nphoto.png\nbig.json\ndata.json"));
    EXPECT_FALSE(entryOf(QStringLiteral("a")).includesContent);
    EXPECT_TRUE(bodyRequests.isEmpty());

    refresh({{searchAsset(QStringLiteral("a"), 4), true}}, {});
    // Bodies follow after all the names. The 11 content bytes are the declared 4 + 7 of the two
    // files read. Content is incomplete because two files were left out, but skippedForBudget
    // stays false, as they were left out for their kind and not for lack of room.
    EXPECT_EQ(entryOf(QStringLiteral("a")),
        (AssetIndexEntry{.revision = QStringLiteral("4|0.0|true"),
            .text = QStringLiteral("notes.md\nphoto.png\nbig.json\ndata.json\n# Hi\n{\"a\":1}"),
            .includesContent = false,
            .contentBytes = 11,
            .skippedForBudget = false}));
    // The picture and the sealed body are never fetched.
    EXPECT_EQ(bodyRequests, (QStringList{QStringLiteral("f1"), QStringLiteral("f4")}));

    // All read: content complete. Invalid UTF-8 reads as U+FFFD.
    files[QStringLiteral("b")] = {searchFile(QStringLiteral("f5"), QStringLiteral("raw.txt"))};
    // 0xFF is never valid in UTF-8, and 0xC3 opens a two-byte sequence that ends here. Each
    // becomes one replacement character and the text around them survives, so a damaged file does
    // not fail its asset.
    bodies[QStringLiteral("f5")] = QByteArray("ok\xFFok\xC3", 6);
    refresh({{searchAsset(QStringLiteral("b")), true}}, {QStringLiteral("a")});
    EXPECT_EQ(entryOf(QStringLiteral("b")).text, QStringLiteral("raw.txt\nok\uFFFDok\uFFFD"));
    EXPECT_TRUE(entryOf(QStringLiteral("b")).includesContent);
}

TEST_F(AssetSearchIndexTest, ContentBeyondTheBudgetIsSkippedFileByFile)
{
    // A three-byte body with a huge declared size fills the budget cheaply. Of 33,554,432 bytes,
    // 432 remain.
    files[QStringLiteral("big")] = {
        searchFile(QStringLiteral("f0"), QStringLiteral("big.txt"), QStringLiteral("text/plain"), 33'554'000)};
    bodies[QStringLiteral("f0")] = "big";
    refresh({{searchAsset(QStringLiteral("big")), true}}, {});
    ASSERT_EQ(index->heldBytes(), 33'554'000);

    // 433 does not fit; 100 and 332 after it still do, up to the budget exactly.
    files[QStringLiteral("b")] = {searchFile(QStringLiteral("f1"), QStringLiteral("1.txt"),
                                      QStringLiteral("text/plain"), 433),
        searchFile(QStringLiteral("f2"), QStringLiteral("2.txt"), QStringLiteral("text/plain"), 100),
        searchFile(QStringLiteral("f3"), QStringLiteral("3.txt"), QStringLiteral("text/plain"), 332)};
    bodies[QStringLiteral("f2")] = "two";
    bodies[QStringLiteral("f3")] = "three";
    refresh({{searchAsset(QStringLiteral("b"), 3), true}}, {QStringLiteral("big")});
    const AssetIndexEntry b = entryOf(QStringLiteral("b"));
    EXPECT_EQ(b.text, QStringLiteral("1.txt\n2.txt\n3.txt\ntwo\nthree"));
    EXPECT_EQ(b.contentBytes, 432);
    EXPECT_TRUE(b.skippedForBudget);
    EXPECT_FALSE(b.includesContent);
    EXPECT_EQ(index->heldBytes(), AssetSearchIndex::contentBudgetBytes);
    EXPECT_EQ(bodyRequests, (QStringList{QStringLiteral("f0"), QStringLiteral("f2"), QStringLiteral("f3")}));

    // Full: one byte more is skipped, a negative size counts as none.
    files[QStringLiteral("c")] = {searchFile(QStringLiteral("f4"), QStringLiteral("4.txt"),
                                      QStringLiteral("text/plain"), 1),
        searchFile(QStringLiteral("f5"), QStringLiteral("5.txt"), QStringLiteral("text/plain"), -5)};
    bodies[QStringLiteral("f5")] = "five";
    refresh({{searchAsset(QStringLiteral("c"), 2), true}}, {QStringLiteral("big"), QStringLiteral("b")});
    EXPECT_EQ(entryOf(QStringLiteral("c")).text, QStringLiteral("4.txt\n5.txt\nfive"));
    EXPECT_EQ(entryOf(QStringLiteral("c")).contentBytes, 0);
    EXPECT_TRUE(entryOf(QStringLiteral("c")).skippedForBudget);
    EXPECT_EQ(index->heldBytes(), AssetSearchIndex::contentBudgetBytes);
}

TEST_F(AssetSearchIndexTest, AFailedDownloadGivesBackWhatItsAssetReserved)
{
    files[QStringLiteral("a")] = {searchFile(QStringLiteral("f1"), QStringLiteral("1.txt"),
                                      QStringLiteral("text/plain"), 100),
        searchFile(QStringLiteral("f2"), QStringLiteral("2.txt"), QStringLiteral("text/plain"), 200)};
    files[QStringLiteral("b")] = {
        searchFile(QStringLiteral("f3"), QStringLiteral("3.txt"), QStringLiteral("text/plain"), 50)};
    holdBodies = true;
    TaskOutcome<void> done;
    QStringList reported;
    const QCoro::Task<void> running = collect(
        index->refresh({{searchAsset(QStringLiteral("a"), 2), true}, {searchAsset(QStringLiteral("b")), true}}, {},
            QStringLiteral("uid-1"), [&](const QString &id, const AssetIndexEntry &) { reported.append(id); }),
        done);
    ASSERT_TRUE(pumpUntil([&] { return heldBodies.size() == 2; }));
    // Room is reserved when a download starts, not when it ends: 100 for "f1" and 50 for "f3". The
    // files of one asset are read one after another, so "f2" is not yet counted.
    EXPECT_EQ(index->heldBytes(), 150);

    releaseBody(0, "one");
    ASSERT_TRUE(pumpUntil([&] { return heldBodies.size() == 3; }));
    // "f1" is read and keeps its 100 while "f2" reserves 200 more: 100 + 200 + 50.
    EXPECT_EQ(index->heldBytes(), 350);
    failBody(2);
    releaseBody(1, "three");
    ASSERT_TRUE(pumpUntil([&] { return done.done; }));

    EXPECT_EQ(reported, QStringList{QStringLiteral("b")});
    EXPECT_EQ(index->entries().keys(), QList<QString>{QStringLiteral("b")});
    // The failure of "f2" returns all 300 bytes of "a", including the 100 of the file already
    // read, because the asset gets no entry at all.
    EXPECT_EQ(index->heldBytes(), 50);
}

TEST_F(AssetSearchIndexTest, AResetWhileBuildsRunKeepsNothingOfThem)
{
    files[QStringLiteral("a")] = {searchFile(QStringLiteral("f1"), QStringLiteral("1.txt"))};
    files[QStringLiteral("b")] = {searchFile(QStringLiteral("f2"), QStringLiteral("2.txt"))};
    holdBodies = true;
    TaskOutcome<void> done;
    int reported = 0;
    const QCoro::Task<void> running =
        collect(index->refresh({{searchAsset(QStringLiteral("a")), true}, {searchAsset(QStringLiteral("b")), true}}, {},
                    QStringLiteral("uid-1"), [&](const QString &, const AssetIndexEntry &) { ++reported; }),
            done);
    ASSERT_TRUE(pumpUntil([&] { return heldBodies.size() == 2; }));

    // The reservations vanish at once, before the builds have ended. When those builds end later,
    // one with a body and one with an error, they must neither store or report anything nor give
    // their bytes back again, which would take the total below 0.
    index->reset();
    EXPECT_EQ(index->heldBytes(), 0);
    releaseBody(0, "one");
    failBody(1);
    ASSERT_TRUE(pumpUntil([&] { return done.done; }));

    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(index->entries().isEmpty());
    EXPECT_EQ(index->account(), std::nullopt);
    EXPECT_EQ(index->heldBytes(), 0);
}

TEST_F(AssetSearchIndexTest, AtMostFourBuildsRunAndResultsArriveAsTheyFinish)
{
    holdListings = true;
    QList<AssetIndexRequest> requests;
    QSet<QString> keep;
    for (int i = 0; i < 10; ++i)
        requests.append({searchAsset(QStringLiteral("a%1").arg(i)), false});
    TaskOutcome<void> done;
    QStringList reported;
    const QCoro::Task<void> running =
        collect(index->refresh(requests, keep, QStringLiteral("uid-1"),
                    [&](const QString &id, const AssetIndexEntry &) { reported.append(id); }),
            done);
    // Listings start in request order and stop at four, although ten are requested.
    pumpEvents();
    EXPECT_EQ(listings,
        (QStringList{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));

    // Released newest first: each release lets exactly one more build start.
    qsizetype released = 0;
    qsizetype peak = 0;
    QStringList releasedOrder;
    // The ids are released as a3, a4 and so on up to a9, then a2, a1, a0: each release starts one
    // newcomer, which is then the newest. Reporting in that order shows that results do not wait
    // for earlier requests.
    while (released < heldListings.size()) {
        const qsizetype waiting = heldListings.size() - released;
        peak = std::max(peak, waiting);
        // The newest unreleased listing first.
        qsizetype pick = heldListings.size() - 1;
        // The loop condition guarantees an unfinished reply, so the search stops before it passes
        // the front of the list.
        while (heldListings[pick].reply.isFinished())
            --pick;
        const QString assetId = heldListings[pick].assetId;
        // Copied because finishing may start another build, which appends to heldListings.
        SharedCompletion<QList<AssetFile>> reply = heldListings[pick].reply;
        releasedOrder.append(assetId);
        reply.finish({searchFile(QStringLiteral("f"), assetId + QStringLiteral(".txt"))});
        ++released;
        // Lets the freed place be taken before the next round counts who is waiting; a fifth build
        // at once would show up as a peak of 5.
        pumpEvents();
    }
    ASSERT_TRUE(pumpUntil([&] { return done.done; }));
    EXPECT_EQ(peak, 4);
    EXPECT_EQ(listings.size(), 10);
    EXPECT_EQ(reported, releasedOrder);
    EXPECT_EQ(index->entries().size(), 10);
    EXPECT_EQ(entryOf(QStringLiteral("a7")).text, QStringLiteral("a7.txt"));
}

TEST_F(AssetSearchIndexTest, CancellingTheRefreshEndsItsBuildsAndGivesTheirBytesBack)
{
    for (const char *id : {"a", "b", "c"})
        files[QLatin1String(id)] = {searchFile(QStringLiteral("f") + QLatin1String(id), QStringLiteral("x.txt"))};
    holdBodies = true;
    CancellationSource cancel;
    TaskOutcome<void> done;
    int reported = 0;
    const QCoro::Task<void> running = collect(
        index->refresh(
            {{searchAsset(QStringLiteral("a")), true}, {searchAsset(QStringLiteral("b")), true},
                {searchAsset(QStringLiteral("c")), true}},
            {}, QStringLiteral("uid-1"), [&](const QString &, const AssetIndexEntry &) { ++reported; }, cancel.token()),
        done);
    ASSERT_TRUE(pumpUntil([&] { return heldBodies.size() == 3; }));
    EXPECT_EQ(index->heldBytes(), 30);

    // No body is released here, so the builds can end only through the token. Their 3 × 10 bytes
    // return, but the account stays, unlike after reset().
    cancel.cancel();
    ASSERT_TRUE(pumpUntil([&] { return done.done; }));
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(index->entries().isEmpty());
    EXPECT_EQ(index->heldBytes(), 0);
    EXPECT_EQ(index->account(), QStringLiteral("uid-1"));
}

namespace {

class AssetSearchIndexLiveTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the live loading is built on its client.
        APIClientFixture::SetUp();
        index = std::make_unique<AssetSearchIndex>(AssetFileLoading::live(*client));
    }

    std::unique_ptr<AssetSearchIndex> index;
};

} // namespace

TEST_F(AssetSearchIndexLiveTest, ListsAndReadsBodiesForTheAccountRefreshedOnly)
{
    // The blank and the ampersand test the escaping of ids in the path and the query. An unescaped
    // "&" would cut the file id short at "f".
    const QJsonObject file{{QStringLiteral("id"), QStringLiteral("f&1")},
        {QStringLiteral("asset_id"), QStringLiteral("a 1")}, {QStringLiteral("file_name"), QStringLiteral("notes.md")},
        {QStringLiteral("mime_type"), QStringLiteral("text/markdown")}, {QStringLiteral("size_bytes"), 5}};
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray{file}));
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text("hello", "text/markdown"));
    Asset asset;
    asset.id = QStringLiteral("a 1");
    asset.fileCount = 1;

    runTask(index->refresh({{asset, true}}, {}, QStringLiteral("uid-1"), {}));
    EXPECT_EQ(index->entries().value(QStringLiteral("a 1")).text, QStringLiteral("notes.md\nhello"));
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().at(0).target, "/api/v1/assets/a%201/files");
    EXPECT_EQ(backend.requests().at(1).target, "/api/v1/assets/a%201/download?file_id=f%261");
    EXPECT_EQ(backend.requests().at(1).header("Authorization"), "Bearer id-token-1");

    // Under an account not signed in, no body is asked for.
    backend.clearRequests();
    // The listing is still requested, but the download is refused before it reaches the backend.
    // That fails the build, so the reserved 5 bytes are given back, and the entry of the previous
    // account is already gone.
    runTask(index->refresh({{asset, true}}, {}, QStringLiteral("uid-2"), {}));
    EXPECT_TRUE(index->entries().isEmpty());
    EXPECT_EQ(index->heldBytes(), 0);
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().target, "/api/v1/assets/a%201/files");
}

TEST_F(AssetSearchIndexLiveTest, UnderTheLibrarysAccountStampBodiesGoForItsUser)
{
    const QJsonObject file{{QStringLiteral("id"), QStringLiteral("f1")},
        {QStringLiteral("asset_id"), QStringLiteral("a1")}, {QStringLiteral("file_name"), QStringLiteral("notes.txt")},
        {QStringLiteral("mime_type"), QStringLiteral("text/plain")}, {QStringLiteral("size_bytes"), 5}};
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray{file}));
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text("hello", "text/plain"));
    Asset asset;
    asset.id = QStringLiteral("a1");
    asset.fileCount = 1;

    // The index keeps "uid-1|3" whole as its account, while the download accepts it for the
    // signed-in "uid-1". Comparing the full string with the user id would refuse the body, as
    // happens with "uid-2" in the test above.
    runTask(index->refresh({{asset, true}}, {}, QStringLiteral("uid-1|3"), {}));

    EXPECT_EQ(index->account(), QStringLiteral("uid-1|3"));
    EXPECT_EQ(index->entries().value(QStringLiteral("a1")).text, QStringLiteral("notes.txt\nhello"));
    EXPECT_TRUE(index->entries().value(QStringLiteral("a1")).includesContent);
    EXPECT_EQ(index->heldBytes(), 5);
}
