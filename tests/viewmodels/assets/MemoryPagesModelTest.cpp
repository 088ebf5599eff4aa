// The memory pages: loads joined per key, paging by 100 with repeated ids
// dropped, a load that raced with an edit fetching again, failures keeping
// the old entries, display order and pages; the edits with their in-flight
// sets, title rule and section outcomes; saved documents; and the live
// saved-document client against the fake backend.

#include "viewmodels/assets/MemoryPagesModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "services/memory/MemoryPagesManaging.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// The content repeats the id, so a test can tell entries apart by either. The minute places the
// entry after 09:00 UTC for the display order, and the default leaves the tags absent, which is
// not the same as an empty list.
Memory memoryEntry(const QString &id, int minute = 0, std::optional<QStringList> tags = {})
{
    Memory entry;
    entry.id = id;
    entry.content = id;
    entry.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC);
    entry.tags = std::move(tags);
    return entry;
}

QStringList memoryIds(const QList<Memory> &entries)
{
    QStringList ids;
    for (const Memory &entry : entries)
        ids.append(entry.id);
    return ids;
}

SavedDocument savedDocumentWithId(const QString &id, const QString &title = {})
{
    SavedDocument document;
    document.id = id;
    document.title = title;
    return document;
}

// Every memory request held until the test answers it.
class HeldMemoryManager final : public MemoryPagesManaging
{
public:
    struct Search
    {
        std::optional<QString> wyrleId;
        qint64 limit;
        qint64 offset;
        SharedCompletion<QList<Memory>> reply;
    };
    struct Change
    {
        QString what;
        SharedCompletion<Memory> reply;
    };

    // Searches keep their arguments as fields, while creates, updates and deletes are logged as
    // text in calls, in one common order across the three.
    QList<Search> searches;
    QList<Change> changes;
    QList<SharedCompletion<void>> deletions;
    QStringList calls;

    QCoro::Task<QList<Memory>> search(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
        CancellationToken token) override
    {
        const SharedCompletion<QList<Memory>> reply;
        searches.append({wyrleId, limit, offset, reply});
        co_return co_await reply.wait(token);
    }
    QCoro::Task<Memory> createMemory(std::optional<QString> wyrleId, QString content, std::optional<QStringList> tags,
        CancellationToken token) override
    {
        // A dash stands for an absent wyrle or absent tags, so "create w1 x [-]" means no tags
        // were passed, while an empty list would show as "[]".
        calls.append(QStringLiteral("create %1 %2 [%3]")
                         .arg(wyrleId.value_or(u"-"_qs), content, tags.value_or(QStringList{u"-"_qs}).join(u',')));
        const SharedCompletion<Memory> reply;
        changes.append({calls.last(), reply});
        co_return co_await reply.wait(token);
    }
    QCoro::Task<Memory> updateMemory(QString id, std::optional<QString> title, QString content,
        CancellationToken token) override
    {
        // "(none)" marks an update that carries no title at all, as opposed to one with an empty
        // title.
        calls.append(QStringLiteral("update %1 title=%2 %3").arg(id, title.value_or(u"(none)"_qs), content));
        const SharedCompletion<Memory> reply;
        changes.append({calls.last(), reply});
        co_return co_await reply.wait(token);
    }
    QCoro::Task<void> deleteMemory(QString id, CancellationToken token) override
    {
        calls.append(u"delete "_qs + id);
        const SharedCompletion<void> done;
        deletions.append(done);
        co_await done.wait(token);
    }

    // Answers the newest search, so at least one must have been made and it must be the one still
    // waiting.
    void answerSearch(const QList<Memory> &entries)
    {
        searches.last().reply.finish(entries);
        pumpEvents();
    }
};

class MemoryPagesModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedDocumentsClient documents;
        // What the lambda takes from the fixture is read before it first suspends. Afterwards it
        // uses only its own reply and token, because TearDown resumes it once the model is already
        // gone.
        documents.list = [this](QString wyrleId, CancellationToken token) -> QCoro::Task<QList<SavedDocument>> {
            documentCalls.append(u"list "_qs + wyrleId);
            const SharedCompletion<QList<SavedDocument>> reply;
            documentLists.append(reply);
            co_return co_await reply.wait(token);
        };
        // Refresh is not held: it answers at once with the count set at that moment, so a test
        // must set refreshedCount before it calls the model.
        documents.refresh = [this](QString wyrleId, CancellationToken) -> QCoro::Task<qint64> {
            documentCalls.append(u"refresh "_qs + wyrleId);
            co_return refreshedCount;
        };
        documents.remove = [](QString, QString, CancellationToken) -> QCoro::Task<void> { co_return; };
        documents.editSection = [this](QString memoryId, QString content, QString base,
                                    CancellationToken token) -> QCoro::Task<MemoryAPI::DocumentEditResult> {
            documentCalls.append(QStringLiteral("edit %1 %2 from %3").arg(memoryId, content, base));
            const SharedCompletion<MemoryAPI::DocumentEditResult> reply;
            sectionEdits.append(reply);
            co_return co_await reply.wait(token);
        };
        model = std::make_unique<MemoryPagesModel>(manager, documents);
    }

    void TearDown() override
    {
        // The model goes before its requests are ended. The loops below walk the lists with
        // iterators and so rely on no new request being added while they run.
        model.reset();
        for (auto &search : manager.searches)
            search.reply.fail(std::make_exception_ptr(Cancelled()));
        for (auto &change : manager.changes)
            change.reply.fail(std::make_exception_ptr(Cancelled()));
        for (auto &deletion : manager.deletions)
            deletion.fail(std::make_exception_ptr(Cancelled()));
        for (auto &list : documentLists)
            list.fail(std::make_exception_ptr(Cancelled()));
        for (auto &edit : sectionEdits)
            edit.fail(std::make_exception_ptr(Cancelled()));
        // Gives the coroutines resumed by the failures a chance to run to their end while the
        // fixture's members still exist.
        pumpEvents();
    }

    // Loads the key with one page of entries and, for a wyrle, the documents.
    void loadWith(const std::optional<QString> &wyrleId, const QList<Memory> &entries,
        const QList<SavedDocument> &documents = {})
    {
        TaskOutcome<void> loaded;
        auto running = collect(model->load(wyrleId), loaded);
        // Earlier loads leave their finished searches in the list, so a non-empty list is not
        // enough: the last one must still be open. The helper returns void because ASSERT_TRUE
        // leaves the function with a bare return; it ends the helper, not the calling test.
        ASSERT_TRUE(
            pumpUntil([&] { return !manager.searches.isEmpty() && !manager.searches.last().reply.isFinished(); }));
        // One answer is enough only with fewer than 100 entries; a full page would make the model
        // ask for another, which nobody here would answer.
        manager.answerSearch(entries);
        if (wyrleId) {
            // The documents are asked for only after the search has been answered, so the two
            // steps cannot be swapped. Personal pages have no such step.
            ASSERT_TRUE(pumpUntil([&] { return !documentLists.isEmpty() && !documentLists.last().isFinished(); }));
            documentLists.last().finish(documents);
        }
        ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));
    }

    // Declared before the model, so it is destroyed after the model that uses it.
    HeldMemoryManager manager;
    std::unique_ptr<MemoryPagesModel> model;
    QStringList documentCalls;
    QList<SharedCompletion<QList<SavedDocument>>> documentLists;
    QList<SharedCompletion<MemoryAPI::DocumentEditResult>> sectionEdits;
    qint64 refreshedCount = 0;
};

} // namespace

TEST_F(MemoryPagesModelTest, TwoLoadsOfOneWyrleShareOneSeriesOfRequests)
{
    TaskOutcome<void> first;
    TaskOutcome<void> second;
    auto runningFirst = collect(model->load(u"w1"_qs), first);
    auto runningSecond = collect(model->load(u"w1"_qs), second);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 1; }));
    manager.answerSearch({memoryEntry(u"m1"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 1; }));
    // The entries alone do not complete a load of a wyrle; it also waits for the documents.
    EXPECT_FALSE(first.done);
    // Two documents with one id: the second has a title, so an empty title in the result shows
    // which was kept.
    documentLists.last().finish({savedDocumentWithId(u"d1"_qs), savedDocumentWithId(u"d1"_qs, u"later"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return first.done && second.done; }));

    // The second load joined the first, so both finished on one search and one document list.
    EXPECT_EQ(manager.searches.size(), 1);
    EXPECT_EQ(documentCalls, QStringList{u"list w1"_qs});
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"m1"_qs});
    EXPECT_EQ(model->savedDocumentsByWyrle().value(u"w1"_qs).value(u"d1"_qs).title, QString()); // the first wins
}

TEST_F(MemoryPagesModelTest, ThePersonalPagesLoadUnderAboutMeWithoutDocuments)
{
    TaskOutcome<void> loaded;
    auto running = collect(model->load(std::nullopt), loaded);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 1; }));
    // The service gets no wyrle at all; "about-me" is only the model's own key for the personal
    // pages.
    EXPECT_EQ(manager.searches.first().wyrleId, std::nullopt);
    manager.answerSearch({memoryEntry(u"me"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));
    EXPECT_TRUE(documentCalls.isEmpty());
    EXPECT_EQ(model->chunksByWyrle().keys(), QStringList{u"about-me"_qs});
    // The key is missing altogether, not present with an empty set of documents.
    EXPECT_FALSE(model->savedDocumentsByWyrle().contains(u"about-me"_qs));
}

// The first page is full, so offset 100 follows. The second is full too, with m5 repeated and 99
// new entries, so offset 200 follows: the offset counts what was received, not the 199 kept. The
// third has 3 entries and ends the paging, leaving 100 + 99 + 3 = 202.
TEST_F(MemoryPagesModelTest, PagesOfAHundredAreFollowedUntilShortOrNothingNew)
{
    const auto page = [](int from, int count) {
        QList<Memory> entries;
        for (int i = from; i < from + count; ++i)
            entries.append(memoryEntry(QStringLiteral("m%1").arg(i)));
        return entries;
    };
    TaskOutcome<void> loaded;
    auto running = collect(model->load(std::nullopt), loaded);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 1; }));
    manager.answerSearch(page(0, 100));
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 2; }));
    // The second page repeats one id of the first: its first copy stays.
    QList<Memory> second = page(100, 99);
    Memory repeated = memoryEntry(u"m5"_qs);
    repeated.content = u"a later copy"_qs;
    second.prepend(repeated);
    manager.answerSearch(second);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 3; }));
    manager.answerSearch(page(199, 3));
    ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));

    QList<qint64> offsets;
    for (const auto &search : manager.searches) {
        offsets.append(search.offset);
        EXPECT_EQ(search.limit, 100);
    }
    EXPECT_EQ(offsets, (QList<qint64>{0, 100, 200}));
    const QList<Memory> cached = model->chunksByWyrle().value(u"about-me"_qs);
    EXPECT_EQ(cached.size(), 202);
    // The repeated entry came with other content, so the original content proves that the later
    // copy was dropped and not merged.
    EXPECT_EQ(cached.at(5).content, u"m5"_qs);

    // A full page of ids already seen ends the paging.
    TaskOutcome<void> again;
    auto reloading = collect(model->load(std::nullopt), again);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 4; }));
    manager.answerSearch(page(0, 100));
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 5; }));
    // This page is full, yet brings no new id. Without a stop on that, a service repeating itself
    // would be asked for ever.
    manager.answerSearch(page(0, 100));
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
    EXPECT_EQ(manager.searches.size(), 5);
    // A reload replaces the cached list: the 102 entries it did not bring again are gone.
    EXPECT_EQ(model->chunksByWyrle().value(u"about-me"_qs).size(), 100);
}

TEST_F(MemoryPagesModelTest, AnEditDuringALoadMakesItFetchAgainBeforeApplying)
{
    loadWith(u"w1"_qs, {memoryEntry(u"old"_qs)});
    TaskOutcome<void> loaded;
    auto running = collect(model->load(u"w1"_qs), loaded);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 2; }));
    // Marks the wyrle as changed while its search is still unanswered, so whatever the running
    // round brings can no longer be applied.
    model->invalidate(u"w1"_qs); // changed elsewhere while the fetch runs
    manager.answerSearch({memoryEntry(u"stale"_qs)});
    // The outdated round still runs through its document list before the model starts over; the
    // test has to answer that one too.
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 2; }));
    documentLists.last().finish({});
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 3; }));
    // Neither the stale entries nor an empty list is shown in between: the old entries stay until
    // a round finishes without a change.
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"old"_qs});
    manager.answerSearch({memoryEntry(u"fresh"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 3; }));
    documentLists.last().finish({});
    ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"fresh"_qs});
}

TEST_F(MemoryPagesModelTest, AFailedLoadKeepsTheOldEntriesUntilALaterSuccess)
{
    loadWith(u"w1"_qs, {memoryEntry(u"m1"_qs)}, {savedDocumentWithId(u"d1"_qs)});
    TaskOutcome<void> failed;
    auto running = collect(model->load(u"w1"_qs), failed);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 2; }));
    manager.searches.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    // The failure is reported through loadFailed instead, where it stays under the wyrle's key
    // until a later load succeeds.
    EXPECT_EQ(failed.errorType, QString()); // a load never fails its caller
    EXPECT_TRUE(model->loadFailed().contains(u"w1"_qs));
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"m1"_qs});

    // A document list that fails keeps the documents but not the entries back.
    TaskOutcome<void> recovered;
    auto recovering = collect(model->load(u"w1"_qs), recovered);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 3; }));
    manager.answerSearch({memoryEntry(u"m2"_qs)});
    // Two lists, not three: one from the first load and one from this. The failed search never got
    // as far as asking for documents.
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 2; }));
    documentLists.last().fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return recovered.done; }));
    // The mark follows the entries alone, so it is cleared although the documents failed.
    EXPECT_FALSE(model->loadFailed().contains(u"w1"_qs));
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"m2"_qs});
    EXPECT_TRUE(model->savedDocumentsByWyrle().value(u"w1"_qs).contains(u"d1"_qs));
}

TEST_F(MemoryPagesModelTest, EntriesShowOldestFirstByPageKeepingTheServersOrderForTies)
{
    loadWith(std::nullopt,
        {memoryEntry(u"late"_qs, 30), memoryEntry(u"tieB"_qs, 10, QStringList{u"page:people"_qs}),
            memoryEntry(u"tieA"_qs, 10), memoryEntry(u"early"_qs, 1, QStringList{u"contact"_qs})});
    // Sorted by creation minute, 1, 10, 10, 30. The two at minute 10 stay as received, tieB first,
    // which needs a stable sort; sorting ties by id would swap them.
    EXPECT_EQ(memoryIds(model->memories(std::nullopt)), (QStringList{u"early"_qs, u"tieB"_qs, u"tieA"_qs, u"late"_qs}));
    // Both "page:people" and "contact" put an entry on the people page; the two without tags go to
    // facts.
    EXPECT_EQ(memoryIds(model->memories(std::nullopt, MemoryPage::people)), (QStringList{u"early"_qs, u"tieB"_qs}));
    EXPECT_EQ(memoryIds(model->memories(std::nullopt, MemoryPage::facts)), (QStringList{u"tieA"_qs, u"late"_qs}));
    EXPECT_TRUE(model->memories(u"never-loaded"_qs).isEmpty());
}

TEST_F(MemoryPagesModelTest, AnEntryWithoutADocumentIdHasNoSavedDocument)
{
    Memory fromDocument = memoryEntry(u"m1"_qs);
    fromDocument.savedDocumentId = u"d1"_qs;
    Memory unknownDocument = memoryEntry(u"m2"_qs);
    unknownDocument.savedDocumentId = u"d9"_qs;
    loadWith(u"w1"_qs, {fromDocument, memoryEntry(u"m3"_qs)}, {savedDocumentWithId(u"d1"_qs)});
    // The lookup takes the document id carried by the given entry and searches the wyrle's loaded
    // documents. No id, or an id not among them such as d9, both give no document.
    EXPECT_EQ(model->savedDocument(fromDocument, u"w1"_qs).value_or(SavedDocument{}).id, u"d1"_qs);
    EXPECT_EQ(model->savedDocument(memoryEntry(u"m3"_qs), u"w1"_qs), std::nullopt);
    EXPECT_EQ(model->savedDocument(unknownDocument, u"w1"_qs), std::nullopt);
}

TEST(MemoryPagesLineBreaks, EveryLineBreakScalarCounts)
{
    // Besides line feed and carriage return, the vertical tab, form feed, next line, line
    // separator and paragraph separator count. The last row has a combining accent and a no-break
    // space, which are outside ASCII but break nothing.
    const struct
    {
        QString text;
        bool breaks;
    } cases[] = {
        {u"one line"_qs, false},
        {QString(), false},
        {u"a\nb"_qs, true},
        {u"a\rb"_qs, true},
        {u"a\r\nb"_qs, true},
        {u"a\u000Bb"_qs, true},
        {u"a\u000Cb"_qs, true},
        {u"a\u0085b"_qs, true},
        {u"a\u2028b"_qs, true},
        {u"a\u2029b"_qs, true},
        {u"tab\tstays"_qs, false},
        {u"e\u0301 and \u00A0"_qs, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(containsLineBreak(c.text), c.breaks) << c.text.toStdString();
}

TEST_F(MemoryPagesModelTest, ASaveSendsOnceAndADerivedTitleFollowsTheText)
{
    Memory derived = memoryEntry(u"m1"_qs);
    derived.content = u"Old first line\nmore"_qs;
    // The title equals what the old text derives, which is how the model recognises that it was
    // not chosen by hand and may change with the text.
    derived.title = Memory::derivedTitle(derived.content);
    Memory titled = memoryEntry(u"m2"_qs);
    titled.title = u"Kept title"_qs;
    loadWith(u"w1"_qs, {derived, titled});

    TaskOutcome<void> first;
    TaskOutcome<void> second;
    auto saving = collect(model->save(derived, u"New first line\nbody"_qs, u"w1"_qs), first);
    auto again = collect(model->save(derived, u"other"_qs, u"w1"_qs), second);
    // An entry already being saved is turned away at once, without an error and without waiting
    // for the first save.
    EXPECT_TRUE(second.done);
    TaskOutcome<MemoryPagesModel::SectionEditOutcome> section;
    auto editing = collect(model->editDocumentSection(derived, u"x"_qs, u"y"_qs, u"w1"_qs), section);
    // Section edits share the in-flight set with plain saves, so this one is skipped for the same
    // id.
    EXPECT_EQ(section.value, MemoryPagesModel::SectionEditOutcome(MemoryPagesModel::SectionSkipped{}));
    EXPECT_TRUE(model->savingIds().contains(u"m1"_qs));
    // The logged title is followed by the content, so the words appear twice: the title was
    // derived anew from the first line of the new text.
    EXPECT_EQ(manager.calls, QStringList{u"update m1 title=New first line New first line\nbody"_qs});

    Memory stored = derived;
    stored.content = u"New first line\nbody"_qs;
    manager.changes.last().reply.finish(stored);
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_TRUE(model->savingIds().isEmpty());
    // The cached entry is replaced by the one the service returned.
    EXPECT_EQ(model->memories(u"w1"_qs).first().content, u"New first line\nbody"_qs);

    TaskOutcome<void> keeps;
    auto savingTitled = collect(model->save(titled, u"text"_qs, u"w1"_qs), keeps);
    // "Kept title" is not what the entry's text derives, so the update leaves the title out and
    // does not overwrite it.
    EXPECT_EQ(manager.calls.last(), u"update m2 title=(none) text"_qs);
    manager.changes.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return keeps.done; }));
    // Unlike a load, a failed save reaches its caller, and the id still has to leave the in-flight
    // set or later saves of the entry would be turned away.
    EXPECT_EQ(keeps.errorType, u"SampleError"_qs);
    EXPECT_TRUE(model->savingIds().isEmpty());
}

TEST_F(MemoryPagesModelTest, ASectionEditAppliesTheStoredEntryOrReportsTheSectionsWords)
{
    loadWith(u"w1"_qs, {memoryEntry(u"m1"_qs)});
    const Memory entry = memoryEntry(u"m1"_qs);
    Memory stored = entry;
    stored.content = u"edited"_qs;
    // The rows run against one cache, so their order matters. The first two report a changed
    // section and leave "m1", the second even though the reply carries an entry; only the
    // unchanged reply in the last row puts its entry into the cache.
    const struct
    {
        MemoryAPI::DocumentEditResult reply;
        MemoryPagesModel::SectionEditOutcome outcome;
        QString cached;
    } cases[] = {
        {{.changed = false, .current = u"now"_qs, .memory = std::nullopt}, MemoryPagesModel::SectionChanged{u"now"_qs},
            u"m1"_qs},
        {{.changed = true, .current = std::nullopt, .memory = stored}, MemoryPagesModel::SectionChanged{std::nullopt},
            u"m1"_qs},
        {{.changed = false, .current = std::nullopt, .memory = stored}, MemoryPagesModel::SectionSaved{}, u"edited"_qs},
    };
    for (const auto &c : cases) {
        TaskOutcome<MemoryPagesModel::SectionEditOutcome> outcome;
        auto running = collect(model->editDocumentSection(entry, u"new"_qs, u"base"_qs, u"w1"_qs), outcome);
        // The reply can be taken without pumping because the request is already made when the edit
        // call returns.
        sectionEdits.last().finish(c.reply);
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, c.outcome);
        EXPECT_EQ(model->memories(u"w1"_qs).first().content, c.cached);
        EXPECT_TRUE(model->savingIds().isEmpty());
    }
    EXPECT_EQ(documentCalls.last(), u"edit m1 new from base"_qs);
}

TEST_F(MemoryPagesModelTest, ForgettingRemovesTheEntryOnceTheServerAgrees)
{
    loadWith(u"w1"_qs, {memoryEntry(u"m1"_qs), memoryEntry(u"m2"_qs)});
    TaskOutcome<void> forgot;
    auto running = collect(model->forget(memoryEntry(u"m1"_qs), u"w1"_qs), forgot);
    TaskOutcome<void> twice;
    auto again = collect(model->forget(memoryEntry(u"m1"_qs), u"w1"_qs), twice);
    EXPECT_TRUE(twice.done);
    EXPECT_EQ(manager.calls, QStringList{u"delete m1"_qs});
    // The entry stays visible while the request runs; it goes only after the answer, so a refusal
    // would need nothing put back.
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), (QStringList{u"m1"_qs, u"m2"_qs}));
    manager.deletions.last().finish();
    ASSERT_TRUE(pumpUntil([&] { return forgot.done; }));
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), QStringList{u"m2"_qs});
    EXPECT_TRUE(model->forgettingIds().isEmpty());

    // A wyrle never loaded has no list to change.
    TaskOutcome<void> elsewhere;
    auto forgetting = collect(model->forget(memoryEntry(u"x"_qs), u"w2"_qs), elsewhere);
    manager.deletions.last().finish();
    ASSERT_TRUE(pumpUntil([&] { return elsewhere.done; }));
    // Looking the key up with an inserting access would create an empty list here, and the wyrle
    // would then seem loaded.
    EXPECT_FALSE(model->chunksByWyrle().contains(u"w2"_qs));
}

TEST_F(MemoryPagesModelTest, AddingToThePersonalPagesCreatesThenReloadsAboutMe)
{
    TaskOutcome<void> added;
    auto running = collect(model->add(u"I like tea"_qs, MemoryPage::howWeWork, std::nullopt), added);
    // The page is turned into tags for the request: this one gives both "page:how" and
    // "wyrle:policy", and the dash shows that no wyrle was sent.
    EXPECT_EQ(manager.calls, QStringList{u"create - I like tea [page:how,wyrle:policy]"_qs});
    manager.changes.last().reply.finish(memoryEntry(u"new"_qs));
    // The created entry is not put into the cache directly; adding is done only after a reload has
    // brought it.
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 1; }));
    EXPECT_EQ(manager.searches.last().wyrleId, std::nullopt);
    manager.answerSearch({memoryEntry(u"new"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return added.done; }));
    EXPECT_EQ(memoryIds(model->memories(std::nullopt)), QStringList{u"new"_qs});

    TaskOutcome<void> failed;
    auto failing = collect(model->add(u"x"_qs, std::nullopt, u"w1"_qs), failed);
    EXPECT_EQ(manager.calls.last(), u"create w1 x [-]"_qs);
    manager.changes.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(failed.errorType, u"SampleError"_qs);
    // Still the one search of the first add: a failed creation starts no reload, and its error
    // goes to the caller.
    EXPECT_EQ(manager.searches.size(), 1);
}

TEST_F(MemoryPagesModelTest, RefreshingDocumentsReloadsOnlyWhenSomethingWasSavedAnew)
{
    loadWith(u"w1"_qs, {memoryEntry(u"m1"_qs)}, {savedDocumentWithId(u"d1"_qs)});
    refreshedCount = 0;
    TaskOutcome<void> quiet;
    auto running = collect(model->refreshSavedDocuments(u"w1"_qs), quiet);
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 2; }));
    documentLists.last().finish({savedDocumentWithId(u"d2"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return quiet.done; }));
    // The new list replaces the old one, so d1 is gone, not merged with d2.
    EXPECT_EQ(model->savedDocumentsByWyrle().value(u"w1"_qs).keys(), QStringList{u"d2"_qs});
    // A count of zero means no entries can have changed, so only the document list is fetched
    // again.
    EXPECT_EQ(manager.searches.size(), 1);

    // With a count above zero the model does a full load. Its documents come from that load, so
    // exactly one more list is asked for, the third.
    refreshedCount = 2;
    TaskOutcome<void> reloaded;
    auto reloading = collect(model->refreshSavedDocuments(u"w1"_qs), reloaded);
    ASSERT_TRUE(pumpUntil([&] { return manager.searches.size() == 2; }));
    manager.answerSearch({memoryEntry(u"m1"_qs), memoryEntry(u"m2"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 3; }));
    documentLists.last().finish({savedDocumentWithId(u"d2"_qs), savedDocumentWithId(u"d3"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
    EXPECT_EQ(model->memories(u"w1"_qs).size(), 2);
    EXPECT_EQ(model->savedDocumentsByWyrle().value(u"w1"_qs).size(), 2);

    // A list that arrives after an edit of the wyrle is dropped.
    refreshedCount = 0;
    TaskOutcome<void> raced;
    auto racing = collect(model->refreshSavedDocuments(u"w1"_qs), raced);
    ASSERT_TRUE(pumpUntil([&] { return documentLists.size() == 4; }));
    model->invalidate(u"w1"_qs);
    documentLists.last().finish({});
    ASSERT_TRUE(pumpUntil([&] { return raced.done; }));
    // The empty list was dropped and not asked for again, so the two documents of the last load
    // remain.
    EXPECT_EQ(model->savedDocumentsByWyrle().value(u"w1"_qs).size(), 2);
}

TEST_F(MemoryPagesModelTest, DroppingADocumentsEntriesKeepsTheOthers)
{
    Memory one = memoryEntry(u"m1"_qs);
    one.savedDocumentId = u"d1"_qs;
    Memory two = memoryEntry(u"m2"_qs);
    two.savedDocumentId = u"d2"_qs;
    loadWith(u"w1"_qs, {one, two, memoryEntry(u"m3"_qs)});
    // A change of the cache alone that takes effect at once, so nothing has to be answered or
    // pumped. An entry without a document id matches no document and stays.
    model->dropDocumentEntries(u"d1"_qs, u"w1"_qs);
    EXPECT_EQ(memoryIds(model->memories(u"w1"_qs)), (QStringList{u"m2"_qs, u"m3"_qs}));
}

// Runs the real client on the fixture's fake backend, where the tests above replace the client
// with lambdas.
class SavedDocumentsClientLiveTest : public ClientServicesFixture
{};

TEST_F(SavedDocumentsClientLiveTest, TheSectionEditNeedsTheKeyAndEncodesTheEntry)
{
    backend.on("POST", "/api/v1/memory/{id}/document-edit")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"changed":true,"current":"now"})").object()));
    const SavedDocumentsClient documents = SavedDocumentsClient::live(savedDocuments());

    // The id contains a slash, a space and a question mark. Unencoded, the slash would split the
    // path and the question mark would start a query; as "m%2F1%20%3F" it stays one segment.
    const MemoryAPI::DocumentEditResult result =
        runTask(documents.editSection(u"m/1 ?"_qs, u"new"_qs, u"old"_qs, CancellationToken{}));
    // A changed section comes back as an ordinary result with the current words, not as an error;
    // telling the cases apart is left to the model.
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.current, u"now"_qs);
    const fake::Request &request = sent();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/memory/m%2F1%20%3F/document-edit");
    EXPECT_FALSE(request.header("X-Wyrle-Key").isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
        QJsonDocument::fromJson(R"({"content":"new","base_content":"old"})").object());

    // Without the account key nothing is sent.
    backend.clearRequests();
    keyFailure = std::make_exception_ptr(KeyNotFound());
    // The missing key is turned into an APIError, so callers have one error type to handle.
    EXPECT_THROW(runTask(documents.editSection(u"m1"_qs, u"a"_qs, u"b"_qs, CancellationToken{})), APIError);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SavedDocumentsClientLiveTest, ListRefreshAndRemoveGoToTheWyrlesDocuments)
{
    backend.on("GET", "/api/v1/wyrles/{id}/saved-documents").always(fake::Reply::json(QJsonArray{}));
    backend.on("POST", "/api/v1/wyrles/{id}/saved-documents/refresh")
        .always(fake::Reply::json(QJsonObject{{u"saved"_qs, 3}}));
    // The two replies are used in turn: the first removal succeeds with an empty body, the second
    // meets a 404.
    backend.on("DELETE", "/api/v1/wyrles/{id}/saved-documents/{doc}")
        .once(fake::Reply::empty(204))
        .once(fake::Reply::json(QJsonObject{{u"detail"_qs, u"gone"_qs}}, 404));
    const SavedDocumentsClient documents = SavedDocumentsClient::live(savedDocuments());

    EXPECT_TRUE(runTask(documents.list(u"w 1"_qs, CancellationToken{})).isEmpty());
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%201/saved-documents");
    // The result is the "saved" number of the reply, the same count that decides in the model
    // whether to reload.
    EXPECT_EQ(runTask(documents.refresh(u"w1"_qs, CancellationToken{})), 3);
    EXPECT_EQ(backend.requests().last().method, "POST");
    runTask(documents.remove(u"w1"_qs, u"d/1"_qs, CancellationToken{}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/saved-documents/d%2F1");
    // A try block instead of EXPECT_THROW, because the status inside the error is checked as well;
    // without an exception, ADD_FAILURE marks the test as failed.
    try {
        runTask(documents.remove(u"w1"_qs, u"d1"_qs, CancellationToken{}));
        ADD_FAILURE() << "a 404 is a failure";
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 404);
    }
}
