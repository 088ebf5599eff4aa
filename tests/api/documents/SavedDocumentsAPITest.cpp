/*
 * Checks the saved-documents calls first as plain values, meaning paths, policies and request
 * bodies, and then as whole calls against a fake backend with canned replies. The wire tests
 * register a reply per route, run a call as a given account, and read the backend's request log to
 * see what was or was not sent. Setting keyFailure makes the key lookup fail, which separates
 * listing, which goes on without the key, from refreshing, which stops.
 */
#include "api/documents/SavedDocumentsAPI.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds one valid record as the server sends it. The state is a parameter so that a test can send
// an unknown one; other fields are spoiled by inserting over them. The id and title are asserted
// on below, so change them together with those checks.
QJsonObject savedDocumentWireJson(const QString &state = u8("current"))
{
    return QJsonObject{{u8("id"), u8("d1")}, {u8("provider"), u8("google_drive")}, {u8("external_id"), u8("g1")},
        {u8("title"), u8("Budget")}, {u8("saved_by"), u8("Ada")},
        {u8("source_modified_at"), u8("2026-01-04T10:00:00.250Z")}, {u8("saved_at"), u8("2026-01-05T12:00:00Z")},
        {u8("memories"), 2}, {u8("state"), state}, {u8("include_subpages"), false}, {u8("editable"), true}};
}

// The source that the previews and saves below send. Its name, Roadmap, does not appear in the
// request bodies they expect: provider, id and the subpages flag are what identifies the page.
const SavedDocumentSource notionPage{.provider = u8("notion"),
    .id = u8("page 1"),
    .name = u8("Roadmap"),
    .includeSubpages = true};

using SavedDocumentsAPIWire = APIClientFixture;

} // namespace

TEST(SavedDocumentsAPI, RequestBuilders)
{
    // All five builders share the sign-in and key flags and differ in how the reply is decoded, so
    // the mode is the one parameter.
    const auto policy = [](APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
    };
    // Ids with a slash or a space show that each id stays one path segment: "d/1 x" becomes
    // d%2F1%20x. Deleting is the one call here that accepts an empty reply.
    expectSpecCases({
        {SavedDocumentsAPI::listDocumentsSpec(u8("w/1")), "/wyrles/w%2F1/saved-documents", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {SavedDocumentsAPI::previewDocumentSpec(u8("w 1")), "/wyrles/w%201/saved-documents/preview", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {SavedDocumentsAPI::saveDocumentSpec(u8("w1")), "/wyrles/w1/saved-documents", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {SavedDocumentsAPI::refreshDocumentsSpec(u8("w1")), "/wyrles/w1/saved-documents/refresh", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {SavedDocumentsAPI::deleteDocumentSpec(u8("w1"), u8("d/1 x")), "/wyrles/w1/saved-documents/d%2F1%20x",
            HTTPMethod::delete_, policy(APIDecodeMode::allowEmptyBody)},
    });
    // Percent encoding leaves dots as they are, so ".." would still mean the parent path. The
    // builder throws instead of returning a spec.
    EXPECT_THROW(SavedDocumentsAPI::deleteDocumentSpec(u8("w1"), u8("..")), APIError)
        << "an id never addresses another resource";
}

TEST(SavedDocumentsAPI, OnlyASaveCarriesTheExpectedCount)
{
    // Without a count the key is left out altogether; a null in its place would make the two
    // objects unequal.
    EXPECT_EQ(SavedDocumentsAPI::DocumentRequest::of(notionPage, std::nullopt).toJson(),
        object(R"({"provider":"notion","id":"page 1","include_subpages":true})"));
    EXPECT_EQ(SavedDocumentsAPI::DocumentRequest::of(notionPage, 4).toJson(),
        object(R"({"provider":"notion","id":"page 1","include_subpages":true,"expected_memories":4})"));
}

TEST_F(SavedDocumentsAPIWire, ListsStrictlyAndWithoutTheKeyWhenItIsMissing)
{
    // Keeping the route lets the test swap its reply later; always() answers each request with
    // that reply until it is replaced.
    auto &lists = backend.on("GET", "/api/v1/wyrles/{id}/saved-documents");
    lists.always(fake::Reply::json(QJsonArray{savedDocumentWireJson()}));
    const QList<SavedDocument> documents = runTask(SavedDocumentsAPI::listDocuments(u8("w/1"), u8("uid-1"), *client));
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first().title, u8("Budget"));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/saved-documents");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    // With the key lookup failing, the list is still requested, just without the key header.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    runTask(SavedDocumentsAPI::listDocuments(u8("w1"), u8("uid-1"), *client));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    // Brings the key back, so the failure that follows can come from the reply alone.
    keyFailure = {};

    // The first record is valid and the second has an unknown state. Strict decoding fails the
    // call rather than returning the one good document.
    lists.always(fake::Reply::json(QJsonArray{savedDocumentWireJson(), savedDocumentWireJson(u8("archived"))}));
    const std::optional<APIError> oneBad = apiErrorOf(SavedDocumentsAPI::listDocuments(u8("w1"), u8("uid-1"), *client));
    ASSERT_TRUE(oneBad);
    EXPECT_NE(oneBad->caseAs<apierror::DecodingError>(), nullptr) << "one unknown state fails the whole list";
}

TEST_F(SavedDocumentsAPIWire, WritesNeedTheKeyAndTheirAccount)
{
    backend.on("POST", "/api/v1/wyrles/{id}/saved-documents/preview")
        .always(fake::Reply::json(object(R"({"title":"Roadmap","memories":4,"adds":3,"shared_wyrle":false})")));
    backend.on("POST", "/api/v1/wyrles/{id}/saved-documents").always(fake::Reply::json(savedDocumentWireJson()));
    backend.on("POST", "/api/v1/wyrles/{id}/saved-documents/refresh")
        .always(fake::Reply::json(object(R"({"saved":2})")));
    backend.on("DELETE", "/api/v1/wyrles/{id}/saved-documents/{doc}").always(fake::Reply::empty(204));

    EXPECT_EQ(runTask(SavedDocumentsAPI::previewDocument(u8("w1"), notionPage, u8("uid-1"), *client)).adds, 3);
    EXPECT_EQ(object(backend.requests().last().body),
        object(R"({"provider":"notion","id":"page 1","include_subpages":true})"));
    EXPECT_EQ(runTask(SavedDocumentsAPI::saveDocument(u8("w1"), notionPage, 4, u8("uid-1"), *client)).id, u8("d1"));
    // The count passed to saveDocument travels in the body, while the preview above was sent
    // without one.
    EXPECT_EQ(object(backend.requests().last().body)[u8("expected_memories")], 4);
    EXPECT_EQ(runTask(SavedDocumentsAPI::refreshDocuments(u8("w1"), u8("uid-1"), *client)), 2);
    // Refreshing posts no body, and its reply {"saved":2} is returned as the bare number.
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
    runTask(SavedDocumentsAPI::deleteDocument(u8("w1"), u8("d/1"), u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/saved-documents/d%2F1");
    // Taken before the calls that must be stopped on the client's side; the same number at the end
    // proves that none of them reached the backend.
    const qsizetype sentSoFar = backend.requests().size();

    EXPECT_TRUE(apiErrorOf(SavedDocumentsAPI::deleteDocument(u8("w1"), u8("d1"), u8("uid-2"), *client)));
    EXPECT_TRUE(apiErrorOf(SavedDocumentsAPI::saveDocument(u8("w1"), notionPage, 4, u8("uid-2"), *client)));
    // The account is right again from here on, so the missing key is the only reason left for the
    // failure.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless =
        apiErrorOf(SavedDocumentsAPI::refreshDocuments(u8("w1"), u8("uid-1"), *client));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_EQ(backend.requests().size(), sentSoFar) << "nothing goes out for another account or without the key";
}

TEST_F(SavedDocumentsAPIWire, RepliesThatAreNotTheRecordFailToDecode)
{
    auto &refreshes = backend.on("POST", "/api/v1/wyrles/{id}/saved-documents/refresh");
    auto &saves = backend.on("POST", "/api/v1/wyrles/{id}/saved-documents");
    // A valid record except that its count is the text "2"; insert replaces the number already
    // stored under that key.
    QJsonObject textCount = savedDocumentWireJson();
    textCount.insert(u8("memories"), u8("2"));
    // The save flag selects both the route that gets the bad reply and the call that is made, so
    // the two cannot get out of step.
    struct Case
    {
        const char *what;
        fake::Reply reply;
        bool save;
    };
    for (const Case &bad : std::initializer_list<Case>{
             {"an empty 2xx refresh", fake::Reply::empty(200), false},
             {"a 204 refresh", fake::Reply::empty(204), false},
             {"a refresh without saved", fake::Reply::json(object(R"({"count":2})")), false},
             {"a fractional count", fake::Reply::json(object(R"({"saved":2.5})")), false},
             {"a top-level null save", fake::Reply::text("null", "application/json"), true},
             {"a save with a text count", fake::Reply::json(textCount), true},
         }) {
        (bad.save ? saves : refreshes).always(bad.reply);
        // A save passes 1 as its expected count, but the canned reply decides the outcome.
        const std::optional<APIError> failure = bad.save
            ? apiErrorOf(SavedDocumentsAPI::saveDocument(u8("w1"), notionPage, 1, u8("uid-1"), *client))
            : apiErrorOf(SavedDocumentsAPI::refreshDocuments(u8("w1"), u8("uid-1"), *client));
        ASSERT_TRUE(failure) << bad.what;
        EXPECT_NE(failure->caseAs<apierror::DecodingError>(), nullptr) << bad.what;
    }
    // The contrast to the empty refresh above: a delete has no record to return, so a 200 without
    // a body counts as success.
    backend.on("DELETE", "/api/v1/wyrles/{id}/saved-documents/{doc}").always(fake::Reply::empty(200));
    runTask(SavedDocumentsAPI::deleteDocument(u8("w1"), u8("d1"), u8("uid-1"), *client));
}
