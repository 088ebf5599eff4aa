// The asset library's on-device search: which listed assets are read again,
// entries kept from the shared index, entries published as they arrive and
// dropped when stale, the status line and its announcement; the real index
// with gated file listings underneath.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// The size is given apart from any body, so a test can list a file larger than the budget without
// holding that many bytes.
AssetFile textFile(const QString &id, const QString &name, qint64 size)
{
    AssetFile file;
    file.id = id;
    file.fileName = name;
    file.mimeType = QStringLiteral("text/plain");
    file.sizeBytes = size;
    return file;
}

} // namespace

// Sets up assets whose files can be listed and downloaded. Listings are keyed by asset id and
// bodies by file id, so a test can remove a body and make the download fail while the file is
// still listed.
class AssetLibrarySearchReadingTest : public AssetLibraryTest
{
protected:
    // An asset with one text file whose body holds text.
    Asset assetWithText(const QString &id, const QByteArray &text)
    {
        Asset asset = libraryAsset(id);
        asset.fileCount = 1;
        // For the id notes this lists notes-f, named notes.txt. The stated size equals the body's
        // length, which the byte counts in the budget test depend on.
        files.insert(id, {textFile(id + u"-f"_qs, id + u".txt"_qs, text.size())});
        bodies.insert(id + u"-f"_qs, text);
        return asset;
    }
};

// The word is only in the file's body, so the asset can't match until its entry has been read. The
// query's lower case also has to find Zebra.
TEST_F(AssetLibrarySearchReadingTest, AWordInAFileFindsItsAssetOnceTheEntryArrives)
{
    const Asset notes = assetWithText(u"notes"_qs, "the quarterly Zebra count");
    const Asset other = assetWithText(u"other"_qs, "nothing here");
    ASSERT_TRUE(loadWith({notes, other}));
    EXPECT_EQ(model->searchReadTask(), std::nullopt); // no query, no reading

    model->setSearchText(u"zebra"_qs);
    EXPECT_TRUE(model->visibleAssets().isEmpty());
    // The model counts as reading from this call on, before any entry has arrived, hence 0 of 2 in
    // the status.
    model->startSearchReading();
    EXPECT_TRUE(model->isReadingForSearch());
    EXPECT_EQ(searchStatusText(*model->searchCoverage()), u"Searching 0 of 2 assets on this device\u2026"_qs);
    finishReading();

    EXPECT_EQ(ids(model->visibleAssets()), QStringList{u"notes"_qs});
    EXPECT_FALSE(model->isReadingForSearch());
    // Exactly one announcement, made for the finished reading. The interim status isn't announced.
    EXPECT_EQ(announcer.texts(), QStringList{u"Searched all 2 assets on this device."_qs});
    EXPECT_EQ(index->account(), u"fb-1|1"_qs);
}

// The entries don't depend on the query, so a longer query can use the reading already under way.
// A load may change the assets themselves and therefore replaces it.
TEST_F(AssetLibrarySearchReadingTest, TypingMoreStartsNoSecondReadingButALoadWithAQueryDoes)
{
    holdFileListings = true;
    ASSERT_TRUE(loadWith({assetWithText(u"a"_qs, "alpha")}));
    model->setSearchText(u"al"_qs);
    model->startSearchReading();
    ASSERT_TRUE(pumpUntil([&] { return fileListings.size() == 1; }));
    // Kept both to compare with later handles and to wait for this reading's end.
    const std::optional<TaskHandle> first = model->searchReadTask();
    model->setSearchText(u"alp"_qs);
    model->startSearchReading();
    EXPECT_EQ(model->searchReadTask(), first);

    // The first reading's entry still arrives.
    heldFileListings.first().reply.finish(files.value(u"a"_qs));
    runTask(first->finished());
    EXPECT_TRUE(model->searchEntries().contains(u"a"_qs));

    // A load with a query present cancels the reading handle and starts again.
    Asset changed = assetWithText(u"a"_qs, "alpha");
    // The file count is part of what makes an entry current. Going from 1 to 2 makes the entry
    // just published stale, so it may not answer for the changed asset.
    changed.fileCount = 2;
    // The load starts the reading itself because a query is present. File listings are still held,
    // so the new reading can't finish before the checks below.
    ASSERT_TRUE(loadWith({changed}));
    ASSERT_TRUE(model->searchReadTask());
    EXPECT_NE(model->searchReadTask(), first);
    EXPECT_TRUE(model->isReadingForSearch());
    EXPECT_TRUE(model->searchEntries().isEmpty()); // the changed asset's old entry is not shown meanwhile
}

TEST_F(AssetLibrarySearchReadingTest, CurrentEntriesOfTheIndexArePublishedWithoutAReading)
{
    const Asset notes = assetWithText(u"notes"_qs, "kept text");
    model->setSearchText(u"kept"_qs);
    ASSERT_TRUE(loadWith({notes}));
    finishReading();
    // One file listing means one asset read. The later counts build on this number.
    ASSERT_EQ(fileListings.size(), 1);
    // Emptied so that the check below sees only what the second page announces.
    announcer = {};

    // A second page of the same library under the same account reads nothing.
    model = makeModel();
    // The new model shares the index with the old one. It finds the entry for notes current, so it
    // has no handle, isn't busy and announces nothing, yet the search already matches.
    model->setSearchText(u"kept"_qs);
    ASSERT_TRUE(loadWith({notes}));
    EXPECT_EQ(fileListings.size(), 1);
    EXPECT_EQ(model->searchReadTask(), std::nullopt);
    EXPECT_FALSE(model->isReadingForSearch());
    EXPECT_EQ(ids(model->visibleAssets()), QStringList{u"notes"_qs});
    EXPECT_EQ(searchStatusText(*model->searchCoverage()), u"Searched the one asset on this device."_qs);
    EXPECT_TRUE(announcer.texts().isEmpty());

    // Another account's library keeps nothing of the index.
    accountId = u"fb-2"_qs;
    // The index belongs to one account at a time, so the same unchanged asset has to be read again
    // under the new one.
    model = makeModel();
    model->setSearchText(u"kept"_qs);
    ASSERT_TRUE(loadWith({notes}));
    ASSERT_TRUE(model->searchReadTask());
    finishReading();
    EXPECT_EQ(fileListings.size(), 2);
}

TEST_F(AssetLibrarySearchReadingTest, ChangedLockedOrBudgetSkippedAssetsAreReadAgain)
{
    const Asset notes = assetWithText(u"notes"_qs, "text");
    model->setSearchText(u"text"_qs);
    ASSERT_TRUE(loadWith({notes}));
    finishReading();
    ASSERT_EQ(fileListings.size(), 1);

    // Readability is part of the revision: a locked copy is read again, without content.
    Asset locked = notes;
    locked.setCustody(AssetCustody::serverBlind);
    locked.encV = 1;
    // Changed before the load, which works out readability and with it the revision the kept entry
    // is compared with.
    keyAtHand = false;
    ASSERT_TRUE(loadWith({locked}));
    finishReading();
    EXPECT_EQ(fileListings.size(), 2);
    // The entry exists but lacks the content, and such an asset isn't counted as searched: the
    // status says 0 of 1.
    EXPECT_FALSE(model->searchEntries().value(u"notes"_qs).includesContent);
    EXPECT_EQ(searchStatusText(*model->searchCoverage()),
        u"Searched 0 of 1 asset on this device. The other one wasn't searched in full: it's locked here, has files "
        "that aren't text or are too large, or couldn't be read."_qs);

    // An entry skipped for the budget is never kept across a start.
    Asset large = libraryAsset(u"large"_qs);
    large.fileCount = 1;
    // One byte over the whole budget, so the stated size alone rules the file out. No body is
    // registered for it.
    files.insert(u"large"_qs, {textFile(u"large-f"_qs, u"large.txt"_qs, AssetSearchIndex::contentBudgetBytes + 1)});
    ASSERT_TRUE(loadWith({large}));
    finishReading();
    ASSERT_TRUE(index->entries().value(u"large"_qs).skippedForBudget);
    EXPECT_EQ(fileListings.size(), 3);
    // The asset is unchanged, and an ordinary entry would be kept as current. The skipped one is
    // read again, taking the file listings from 3 to 4, since the budget may have room by then.
    ASSERT_TRUE(loadWith({large}));
    finishReading();
    EXPECT_EQ(fileListings.size(), 4);
}

// Ten assets with a body of 4 bytes each are answered one at a time, while the number of
// unanswered file listings is counted before every answer.
TEST_F(AssetLibrarySearchReadingTest, AtMostFourReadsRunAndFailedReadsGiveTheirBytesBack)
{
    holdFileListings = true;
    QList<Asset> assets;
    for (int i = 0; i < 10; ++i)
        assets.append(assetWithText(QStringLiteral("a%1").arg(i), "body"));
    model->setSearchText(u"body"_qs);
    ASSERT_TRUE(loadWith(assets));
    ASSERT_TRUE(pumpUntil([&] { return heldFileListings.size() == 4; }));

    int answered = 0;
    int mostInFlight = 0;
    // The bound is read anew on each pass, because every answer lets another asset start and the
    // list grows from 4 to 10 during the loop.
    while (answered < heldFileListings.size()) {
        int inFlight = 0;
        for (const HeldListing &held : heldFileListings)
            inFlight += held.reply.isFinished() ? 0 : 1;
        mostInFlight = std::max(mostInFlight, inFlight);
        // The reference is used only until events are pumped, as a new listing appended then may
        // move the elements. The index is raised first, so the second, fourth and later even
        // answers are the ones that fail.
        HeldListing &next = heldFileListings[answered++];
        // Every other asset's body download fails after its bytes were reserved.
        if (answered % 2 == 0)
            bodies.remove(next.assetId + u"-f"_qs);
        next.reply.finish(files.value(next.assetId));
        // Lets the freed place be taken before the next count. Without it the highest number in
        // flight could be missed.
        pumpEvents();
    }
    finishReading();
    EXPECT_EQ(heldFileListings.size(), 10);
    EXPECT_EQ(mostInFlight, 4);
    EXPECT_EQ(model->searchEntries().size(), 5);
    // Five bodies of 4 bytes make 20. If failed downloads kept their reservation, it would be 40.
    EXPECT_EQ(index->heldBytes(), 5 * 4); // only the stored entries' bodies

    // With nothing listed any more, every entry goes and the budget is whole again.
    ASSERT_TRUE(loadWith({}));
    holdFileListings = false;
    runTask(index->refresh({}, {}, stamp(), {}));
    EXPECT_EQ(index->heldBytes(), 0);
}

// Both assets are waiting on their file listings. One is answered after the bootstrap changed, the
// other after the reading was cancelled, and neither entry may reach the model.
TEST_F(AssetLibrarySearchReadingTest, EntriesOfACancelledReadingOrAnOlderBootstrapAreDropped)
{
    holdFileListings = true;
    model->setSearchText(u"body"_qs);
    ASSERT_TRUE(loadWith({assetWithText(u"a"_qs, "body"), assetWithText(u"b"_qs, "body")}));
    ASSERT_TRUE(pumpUntil([&] { return heldFileListings.size() == 2; }));
    // Copied because cancelling clears the model's own handle, and the test still has to wait for
    // this reading.
    const TaskHandle reading = *model->searchReadTask();

    bootstrap = 2;
    heldFileListings[0].reply.finish(files.value(u"a"_qs));
    pumpEvents();
    EXPECT_TRUE(model->searchEntries().isEmpty());

    model->cancelSearchReading();
    EXPECT_FALSE(model->isReadingForSearch());
    EXPECT_EQ(model->searchReadTask(), std::nullopt);
    heldFileListings[1].reply.finish(files.value(u"b"_qs));
    // The cancelled reading is run to its end first, so a late entry or announcement would be
    // there to be seen.
    runTask(reading.finished());
    EXPECT_TRUE(model->searchEntries().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
}

// The library then holds two assets, a and the inserted one, while the coverage counts only a.
TEST_F(AssetLibrarySearchReadingTest, TheRevealedAssetIsLeftOutOfTheCounts)
{
    model->setSearchText(u"zzz"_qs);
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)}));
    finishReading();
    TaskOutcome<bool> revealed;
    auto running = collect(model->reveal(u"outside"_qs), revealed);
    fetches.last().reply.finish(libraryAsset(u"outside"_qs));
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    service.answerLast({libraryAsset(u"a"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    ASSERT_EQ(revealed.value, true);

    // Set again because the reveal cleared it. Neither asset matches, and only the revealed one
    // stays visible.
    model->setSearchText(u"zzz"_qs);
    const AssetSearchCoverage coverage = *model->searchCoverage();
    EXPECT_EQ(coverage.total, 1);
    EXPECT_EQ(coverage.searched, 1);
    EXPECT_EQ(ids(model->visibleAssets()), QStringList{u"outside"_qs});
}

TEST(AssetSearchStatus, SentencesForEachCoverage)
{
    const QString otherOne = u"The other one wasn't searched in full: it's locked here, has files that aren't text or "
                             "are too large, or couldn't be read."_qs;
    // Each coverage gives the total, the number searched, whether a reading is running and whether
    // the listing reached its limit. With a total of 0 the sentence is the same whether or not a
    // reading runs. The limit sentence is added last, and the remainder is worked out: 1200 with 3
    // searched leaves 1197, while 7 with 6 leaves one and takes the singular wording.
    const struct
    {
        AssetSearchCoverage coverage;
        QString text;
    } cases[] = {
        {{0, 0, false, false}, u"There are no assets to search."_qs},
        {{0, 0, true, true},
            u"There are no assets to search. Only the 200 most recently updated assets are searched."_qs},
        {{1, 0, true, false}, u"Searching 0 of 1 asset on this device\u2026"_qs},
        {{1, 0, false, false}, u"Searched 0 of 1 asset on this device. "_qs + otherOne},
        {{1, 1, false, false}, u"Searched the one asset on this device."_qs},
        {{5, 5, false, true},
            u"Searched all 5 assets on this device. Only the 200 most recently updated assets are searched."_qs},
        {{1200, 3, false, false},
            u"Searched 3 of 1200 assets on this device. The other 1197 weren't searched in full: they're locked "
            "here, have files that aren't text or are too large, or couldn't be read."_qs},
        {{7, 6, false, false}, u"Searched 6 of 7 assets on this device. "_qs + otherOne},
    };
    for (const auto &c : cases)
        EXPECT_EQ(searchStatusText(c.coverage), c.text);
}
