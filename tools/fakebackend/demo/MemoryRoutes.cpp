/*
 * Serves memory entries and the saved documents of a wyrle from two in-memory arrays shared by the
 * handlers. A search picks entries by wyrle or by owner and returns one page; create, update,
 * document edit and delete change single entries. A document is first previewed, then saved with
 * the count the preview gave, and can later be refreshed or deleted. JSON elements are read as
 * copies, so a changed one has to be written back into its array.
 */
#include "tools/fakebackend/demo/MemoryRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

const QString kMemoryId = QStringLiteral("memory_id");
// Names both the path parameter and the field in entries and documents, so it must match the
// "{wyrle_id}" in the route patterns.
const QString kMemoryWyrleId = QStringLiteral("wyrle_id");

// Entries point to their document through saved_document_id, the link deleteDocument follows.
struct DemoMemory
{
    QJsonArray memories;
    QJsonArray savedDocuments;
};

QString newDemoId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Reply memoryNotFound()
{
    return detail(QStringLiteral("Memory not found"), 404);
}

// Whose personal entry it is: the user it names, else the demo user.
QString ownerOf(const QJsonValue &entry, const DemoStore &store)
{
    const QString owner = entry[QStringLiteral("user_id")].toString();
    return owner.isEmpty() ? store.userId() : owner;
}

// One page of a wyrle's entries, or of the caller's own (no wyrle): an
// account with a workspace of its own has only its own, any other the demo
// user's.
Reply searchMemory(const DemoMemory &memory, const DemoStore &store, const Request &request, const QString &wyrleId)
{
    const QString uid = signedInUid(store, request);
    const QString caller =
        store.hasOwnWorkspace(uid) ? store.userOf(uid)[QStringLiteral("id")].toString() : store.userId();
    const QUrlQuery query(QString::fromUtf8(request.query()));
    // A missing or unreadable number reads as 0, so a request without a limit gets an empty page,
    // with total_count still filled in.
    const qsizetype limit = query.queryItemValue(QStringLiteral("limit")).toLongLong();
    const qsizetype offset = query.queryItemValue(QStringLiteral("offset")).toLongLong();
    QJsonArray matching;
    for (const QJsonValue &entry : memory.memories) {
        // A user-scoped entry without a user_id counts as the demo user's, through ownerOf.
        const bool personal =
            entry[QStringLiteral("scope")].toString() == QLatin1String("user") && ownerOf(entry, store) == caller;
        // An empty wyrleId means a personal search. A wyrle's search goes by the wyrle alone and
        // not by scope or owner.
        if (wyrleId.isEmpty() ? personal : entry[kMemoryWyrleId].toString() == wyrleId)
            matching.append(entry);
    }
    QJsonArray page;
    // With 45 matches, offset 40 and limit 20 this takes indexes 40 to 44; an offset past the end
    // gives an empty page. total_count stays 45, by which a client can tell whether more pages
    // follow.
    for (qsizetype i = offset; i < matching.size() && i < offset + limit; ++i)
        page.append(matching[i]);
    return Reply::json(QJsonObject{{QStringLiteral("chunks"), page}, {QStringLiteral("total_count"), matching.size()}});
}

Reply createMemory(DemoMemory &memory, const DemoStore &store, const Request &request)
{
    const QJsonObject body = request.json().object();
    // Content of white space only is refused too.
    if (body[QStringLiteral("content")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Memory content is required"), 422);
    const QString now = nowStamp();
    const QString uid = signedInUid(store, request);
    // The request's is_pinned is stored as pinned, the name under which entries carry it. Both
    // stamps come from one nowStamp() call, so a new entry has equal created_at and updated_at.
    QJsonObject entry{{QStringLiteral("id"), newDemoId()},
        {QStringLiteral("user_id"), store.userOf(uid)[QStringLiteral("id")]},
        {QStringLiteral("pinned"), body[QStringLiteral("is_pinned")].toBool()}, {QStringLiteral("approved"), true},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
    copyMembers(entry, body,
        {QLatin1StringView("wyrle_id"), QLatin1StringView("scope"), QLatin1StringView("title"),
            QLatin1StringView("content"), QLatin1StringView("tags"), QLatin1StringView("file_attachment_ids")});
    memory.memories.append(entry);
    return Reply::json(entry, 201);
}

// The list of members taken from the body, unlike createMemory's, leaves out wyrle_id, so an
// update doesn't move an entry to another wyrle.
Reply updateMemory(DemoMemory &memory, const QString &memoryId, const QJsonObject &body)
{
    const qsizetype index = indexOfId(memory.memories, memoryId);
    if (index < 0)
        return memoryNotFound();
    QJsonObject entry = memory.memories[index].toObject();
    copyMembers(entry, body,
        {QLatin1StringView("title"), QLatin1StringView("content"), QLatin1StringView("tags"),
            QLatin1StringView("scope"), QLatin1StringView("file_attachment_ids")});
    // The pin changes only when the request names it. Without this test an edit of the title alone
    // would lose the pin, since inserting an absent value removes the key.
    if (body.contains(QStringLiteral("is_pinned")))
        entry.insert(QStringLiteral("pinned"), body[QStringLiteral("is_pinned")]);
    entry.insert(QStringLiteral("updated_at"), nowStamp());
    memory.memories[index] = entry;
    return Reply::json(entry);
}

// Applied only over the text the editor started from; otherwise the
// server's text goes back for the editor to start again from.
Reply editDocument(DemoMemory &memory, const QString &memoryId, const QJsonObject &body)
{
    const qsizetype index = indexOfId(memory.memories, memoryId);
    if (index < 0)
        return memoryNotFound();
    QJsonObject entry = memory.memories[index].toObject();
    const QString current = entry[QStringLiteral("content")].toString();
    // If the editor started from "A" and the entry now reads "B", nothing is written and "B" goes
    // back with changed set to true. Comparing whole texts also finds a change made through
    // updateMemory, without a version number. A missing base_content counts as empty text.
    if (body[QStringLiteral("base_content")].toString() != current)
        return Reply::json(QJsonObject{{QStringLiteral("changed"), true}, {QStringLiteral("current"), current}});
    entry.insert(QStringLiteral("content"), body[QStringLiteral("content")]);
    entry.insert(QStringLiteral("updated_at"), nowStamp());
    memory.memories[index] = entry;
    return Reply::json(QJsonObject{{QStringLiteral("changed"), false}, {QStringLiteral("memory"), entry}});
}

// A wyrle the store doesn't list counts as not shared.
bool isSharedDemoWyrle(const DemoStore &store, const QString &wyrleId)
{
    for (const QJsonValue &wyrle : store.wyrles()) {
        if (wyrle[QStringLiteral("id")].toString() == wyrleId)
            return wyrle[QStringLiteral("wyrle_type")].toString() == QLatin1String("shared");
    }
    return false;
}

// What the picked document would become: one entry, or one per page
// when the pages inside it go too.
QJsonObject previewOf(const QJsonObject &body, const DemoStore &store, const QString &wyrleId)
{
    // The count depends only on include_subpages, so saveDocument can work it out again and
    // compare.
    const qint64 memories = body[QStringLiteral("include_subpages")].toBool() ? 3 : 1;
    // The title is made from the id: "release-notes" becomes "release notes".
    QString title = body[QStringLiteral("id")].toString();
    title.replace(QLatin1Char('-'), QLatin1Char(' '));
    return QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("memories"), memories},
        {QStringLiteral("adds"), memories}, {QStringLiteral("shared_wyrle"), isSharedDemoWyrle(store, wyrleId)}};
}

Reply saveDocument(DemoMemory &memory, const DemoStore &store, const QString &wyrleId, const QJsonObject &body)
{
    const QJsonObject preview = previewOf(body, store, wyrleId);
    // The preview is worked out again and its count compared with the one the caller expects.
    // Previewed with subpages (3) but saved without (1), the request gets a 409, and so does one
    // without expected_memories, as -1 matches neither count.
    if (body[QStringLiteral("expected_memories")].toInteger(-1) != preview[QStringLiteral("memories")].toInteger())
        return detail(QStringLiteral("The document changed since its preview"), 409);
    const QString now = nowStamp();
    const QJsonObject document{{QStringLiteral("id"), newDemoId()}, {kMemoryWyrleId, wyrleId},
        {QStringLiteral("provider"), body[QStringLiteral("provider")]},
        {QStringLiteral("external_id"), body[QStringLiteral("id")]},
        {QStringLiteral("title"), preview[QStringLiteral("title")]},
        {QStringLiteral("saved_by"), store.user()[QStringLiteral("name")]}, {QStringLiteral("source_modified_at"), now},
        {QStringLiteral("saved_at"), now}, {QStringLiteral("memories"), preview[QStringLiteral("memories")]},
        {QStringLiteral("state"), QStringLiteral("current")},
        {QStringLiteral("include_subpages"), body[QStringLiteral("include_subpages")].toBool()},
        {QStringLiteral("editable"), true}};
    memory.savedDocuments.append(document);
    return Reply::json(document, 201);
}

// Only this wyrle's documents in the state "current" get a new saved_at; others are passed over.
// The reply counts those stamped, so three documents of which one isn't current give 2.
Reply refreshDocuments(DemoMemory &memory, const QString &wyrleId)
{
    qint64 saved = 0;
    for (qsizetype i = 0; i < memory.savedDocuments.size(); ++i) {
        QJsonObject document = memory.savedDocuments[i].toObject();
        if (document[kMemoryWyrleId].toString() != wyrleId
            || document[QStringLiteral("state")].toString() != QLatin1String("current")) {
            continue;
        }
        document.insert(QStringLiteral("saved_at"), nowStamp());
        memory.savedDocuments[i] = document;
        ++saved;
    }
    return Reply::json(QJsonObject{{QStringLiteral("saved"), saved}});
}

// Leaves the document's entries with the list; their link to it goes.
Reply deleteDocument(DemoMemory &memory, const QString &wyrleId, const QString &documentId)
{
    const qsizetype index = indexOfId(memory.savedDocuments, documentId);
    // A document of another wyrle gets the same 404 as an unknown one, so an id is good only under
    // its own wyrle's path.
    if (index < 0 || memory.savedDocuments[index][kMemoryWyrleId].toString() != wyrleId)
        return detail(QStringLiteral("Saved document not found"), 404);
    memory.savedDocuments.removeAt(index);
    // Runs backward because removeAt shifts the later entries down: going forward with matches at
    // 2 and 3, the second would slip to 2 and be stepped over.
    for (qsizetype i = memory.memories.size() - 1; i >= 0; --i) {
        if (memory.memories[i][QStringLiteral("saved_document_id")].toString() == documentId)
            memory.memories.removeAt(i);
    }
    return Reply::empty();
}

// The wyrle of the path, or a 404 for a wyrle the demo does not have.
template <typename Handle>
Handler forDemoWyrle(const std::shared_ptr<DemoStore> &store, Handle handle)
{
    // The check comes before handle, which therefore gets only wyrles the store knows. Both
    // returns must have one type, since the lambda's return type is deduced, so handle has to
    // return what detail() does. store and handle are captured by value, because the handler runs
    // after this call has returned.
    return signedIn(store, [store, handle](const Request &request) {
        const QString wyrleId = request.pathParams.value(kMemoryWyrleId);
        if (!store->hasWyrle(wyrleId))
            return detail(QStringLiteral("Wyrle not found"), 404);
        return handle(request, wyrleId);
    });
}

} // namespace

void serveMemoryRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const QJsonObject seed = fixture(QStringLiteral("demo/memory.json")).object();
    // Entries from both fixtures go into one array; a search tells whose they are by user_id and
    // wyrle_id.
    auto memory = std::make_shared<DemoMemory>(
        DemoMemory{seed[QStringLiteral("memories")].toArray(), seed[QStringLiteral("saved_documents")].toArray()});
    for (const QJsonValue &entry :
        fixture(QStringLiteral("demo/robin_workspace.json"))[QStringLiteral("memories")].toArray())
        memory->memories.append(entry);

    backend.on("GET", "/api/v1/memory/search").always(signedIn(store, [memory, store](const Request &request) {
        // The empty wyrle id asks searchMemory for the caller's own entries.
        return searchMemory(*memory, *store, request, {});
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search")
        .always(forDemoWyrle(store, [memory, store](const Request &request, const QString &wyrleId) {
            return searchMemory(*memory, *store, request, wyrleId);
        }));
    backend.on("POST", "/api/v1/memory").always(signedIn(store, [memory, store](const Request &request) {
        return createMemory(*memory, *store, request);
    }));
    backend.on("PATCH", "/api/v1/memory/{memory_id}").always(signedIn(store, [memory](const Request &request) {
        return updateMemory(*memory, request.pathParams.value(kMemoryId), request.json().object());
    }));
    backend.on("DELETE", "/api/v1/memory/{memory_id}").always(signedIn(store, [memory](const Request &request) {
        const qsizetype index = indexOfId(memory->memories, request.pathParams.value(kMemoryId));
        if (index < 0)
            return memoryNotFound();
        memory->memories.removeAt(index);
        return Reply::empty();
    }));
    backend.on("POST", "/api/v1/memory/{memory_id}/document-edit")
        .always(signedIn(store, [memory](const Request &request) {
            return editDocument(*memory, request.pathParams.value(kMemoryId), request.json().object());
        }));

    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/saved-documents")
        .always(forDemoWyrle(store, [memory](const Request &, const QString &wyrleId) {
            return Reply::json(ofWyrle(memory->savedDocuments, wyrleId));
        }));
    // The preview stores nothing: its handler holds the store but not the memory state.
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents/preview")
        .always(forDemoWyrle(store, [store](const Request &request, const QString &wyrleId) {
            return Reply::json(previewOf(request.json().object(), *store, wyrleId));
        }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents/refresh")
        .always(forDemoWyrle(store,
            [memory](const Request &, const QString &wyrleId) { return refreshDocuments(*memory, wyrleId); }));
    // Reads the same body fields as the preview, plus provider and expected_memories.
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents")
        .always(forDemoWyrle(store, [memory, store](const Request &request, const QString &wyrleId) {
            return saveDocument(*memory, *store, wyrleId, request.json().object());
        }));
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/saved-documents/{document_id}")
        .always(forDemoWyrle(store, [memory](const Request &request, const QString &wyrleId) {
            return deleteDocument(*memory, wyrleId, request.pathParams.value(QStringLiteral("document_id")));
        }));
}

} // namespace quorell::fake::demo
