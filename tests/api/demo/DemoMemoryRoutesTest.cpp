/*
 * Runs the app's memory and saved-document operations against the demo backend, signed in as its
 * seeded user. One test edits a memory page with a stale and then a matching base text; the other
 * takes a document through preview, save, refresh and delete. The steps within a test build on
 * state the backend keeps, so they cannot be reordered. Counts are compared with what the demo
 * seeds, either as fixed numbers or as a list read before the first change.
 */
#include "api/client/APIError.h"
#include "api/documents/SavedDocumentsAPI.h"
#include "api/memory/MemoryAPI.h"
#include "models/memory/Memory.h"
#include "models/memory/SavedDocument.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Both ids have to match wyrles that the demo seeds, or the seeded pages and documents are not
// found.
const QString demoMemoryPersonal = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString demoMemoryStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

// The demo's memory pages and saved documents, read and changed through the
// app's own operations.
class DemoMemoryRoutesTest : public APIClientFixture
{
protected:
    // The base fixture comes first, then the demo's routes go onto its backend, and then the user
    // signs in, so a test body starts with signedIn ready.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    // Without a wyrle id this reads the person's own memory. Each call asks the backend afresh.
    QList<Memory> pagesOf(const std::optional<QString> &wyrleId)
    {
        return runTask(MemoryAPI::searchMemory(wyrleId, 50, 0, signedIn, *client)).chunks;
    }
};

} // namespace

TEST_F(DemoMemoryRoutesTest, PagesComeFromASavedDocumentAndTheirEditsMeetTheTextTheyStartedFrom)
{
    // The size is asserted before pages[1] is used, since indexing past the end of a QList is not
    // allowed.
    const QList<Memory> pages = pagesOf(demoMemoryPersonal);
    ASSERT_EQ(pages.size(), 5) << "an entry on every page, one from the saved document";
    EXPECT_EQ(pagesOf(std::nullopt).size(), 1) << "the person's own memory";
    const QList<SavedDocument> documents =
        runTask(SavedDocumentsAPI::listDocuments(demoMemoryPersonal, signedIn, *client));
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(pages[1].savedDocumentId, documents.first().id);

    const Memory &page = pages[1];
    // A base text that differs from the stored one is not an error: the reply reports it and hands
    // back the current text. The next edit, based on page.content, is accepted, which shows that
    // this one wrote nothing.
    const MemoryAPI::DocumentEditResult stale = runTask(
        MemoryAPI::editDocument(page.id, {.content = u8("new"), .baseContent = u8("older text")}, signedIn, *client));
    EXPECT_TRUE(stale.changed);
    EXPECT_EQ(stale.current, page.content);
    const MemoryAPI::DocumentEditResult applied = runTask(
        MemoryAPI::editDocument(page.id, {.content = u8("new"), .baseContent = page.content}, signedIn, *client));
    // The flag says that the stored text had moved away from the base, so false is the sign of an
    // applied edit.
    EXPECT_FALSE(applied.changed);
    ASSERT_TRUE(applied.memory);
    EXPECT_EQ(applied.memory->content, u8("new"));
}

TEST_F(DemoMemoryRoutesTest, ADocumentIsPreviewedSavedRefreshedAndRemoved)
{
    const SavedDocumentSource source{.provider = u8("notion"),
        .id = u8("Team-handbook"),
        .name = u8("Team handbook"),
        .includeSubpages = true};
    // The demo seeds Studio with a saved page of its own.
    const QList<SavedDocument> seeded = runTask(SavedDocumentsAPI::listDocuments(demoMemoryStudio, signedIn, *client));
    const SavedDocumentPreview preview =
        runTask(SavedDocumentsAPI::previewDocument(demoMemoryStudio, source, signedIn, *client));
    EXPECT_TRUE(preview.sharedWyrle);
    // The save carries the count the person saw in the preview. If that was 3, saving with 4 is
    // refused.
    const std::optional<APIError> changed =
        apiErrorOf(SavedDocumentsAPI::saveDocument(demoMemoryStudio, source, preview.memories + 1, signedIn, *client));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->httpStatus(), 409) << "a count other than the preview's is refused";

    const SavedDocument saved =
        runTask(SavedDocumentsAPI::saveDocument(demoMemoryStudio, source, preview.memories, signedIn, *client));
    EXPECT_EQ(saved.memories, preview.memories);
    // One more than the seeded documents: neither the preview nor the refused save left a document
    // behind.
    EXPECT_EQ(runTask(SavedDocumentsAPI::refreshDocuments(demoMemoryStudio, signedIn, *client)), seeded.size() + 1);
    runTask(SavedDocumentsAPI::deleteDocument(demoMemoryStudio, saved.id, signedIn, *client));
    const QList<SavedDocument> left = runTask(SavedDocumentsAPI::listDocuments(demoMemoryStudio, signedIn, *client));
    ASSERT_EQ(left.size(), seeded.size());
    // Comparing ids in order shows that the delete took the new document and not a seeded one.
    for (qsizetype i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i].id, seeded[i].id);
}
