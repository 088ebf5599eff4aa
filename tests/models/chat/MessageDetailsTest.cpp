// The detail records of a message: lower-camel keys, all-or-nothing reading,
// the lenient kind of a generated file, exact tool-call statuses, and the
// https-only link filter.

#include "models/chat/MessageDetails.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

namespace {

// T cannot be deduced from the arguments, so callers name the record type. Each document is
// decoded by itself, and another exception type than JSONError fails the check as well.
template <typename T>
void expectFails(std::initializer_list<const char *> documents)
{
    for (const char *json : documents) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<T>(QByteArray(json)), json::JSONError);
    }
}

} // namespace

TEST(MessageDetails, AttachmentReadsOptionalsAsAbsentAndWritesOnlyWhatItHolds)
{
    // Three ways to give no optional value: the key missing, the key null, and keys in snake case,
    // which this record does not know and passes over without an error.
    for (const char *json :
        {R"({"id":"f1","name":"a.png"})", R"({"id":"f1","name":"a.png","sizeBytes":null,"url":null,"mimeType":null})",
            R"({"id":"f1","name":"a.png","mime_type":"image/png","size_bytes":3})"}) {
        SCOPED_TRACE(json);
        const auto attachment = json::decode<FileAttachmentDetail>(QByteArray(json));
        EXPECT_EQ(attachment, (FileAttachmentDetail{.id = QStringLiteral("f1"), .name = QStringLiteral("a.png")}));
        // Absent fields are left out when writing and do not come back as null, so the second and
        // third inputs do not return in the form they were read.
        EXPECT_EQ(attachment.toJson(), object(R"({"id":"f1","name":"a.png"})"));
    }

    // The size is larger than a 32-bit integer can hold (4294967295 at most), so a narrower field
    // would fail here.
    const QByteArray full = R"({"id":"f1","name":"a.png","mimeType":"image/png","sizeBytes":5000000000,)"
                            R"("width":640,"height":480,"url":"https://files.example/a.png?x=1"})";
    const auto attachment = json::decode<FileAttachmentDetail>(full);
    EXPECT_EQ(attachment.sizeBytes, 5000000000);
    EXPECT_EQ(attachment.url, QUrl(QStringLiteral("https://files.example/a.png?x=1")));
    EXPECT_EQ(attachment.toJson(), object(full));

    // One bad member fails the whole record, even an optional one: a size given as text, a
    // fractional width, or a link that is empty or cannot be parsed. Null is accepted for an
    // optional member but not for the required name.
    expectFails<FileAttachmentDetail>({R"({"id":"f1"})", R"({"name":"a.png"})", R"({"id":"f1","name":null})",
        R"({"id":"f1","name":"a","sizeBytes":"12"})", R"({"id":"f1","name":"a","width":1.5})",
        R"({"id":"f1","name":"a","url":"http://bad host/"})", R"({"id":"f1","name":"a","url":""})",
        R"({"id":"f1","name":"a","url":3})"});
}

TEST(MessageDetails, ParsedImageNeedsAUrl)
{
    const auto image = json::decode<ParsedImage>(R"({"id":"i1","url":"https://x.example/i.png"})");
    EXPECT_EQ(image.alt, std::nullopt);
    EXPECT_EQ(image.toJson(), object(R"({"id":"i1","url":"https://x.example/i.png"})"));
    const auto described = json::decode<ParsedImage>(R"({"id":"i1","url":"https://x.example/i.png","alt":"A cat"})");
    EXPECT_EQ(described.alt, QStringLiteral("A cat"));
    // The link is required here, so null fails, unlike the optional link of an attachment. A
    // mistyped "alt" fails the record too, although leaving it out is fine.
    expectFails<ParsedImage>({R"({"id":"i1"})", R"({"id":"i1","url":null})", R"({"id":"i1","url":"not a url"})",
        R"({"id":"i1","url":"https://x.example/i.png","alt":false})"});
}

TEST(MessageDetails, GeneratedFileIsAnImageOnlyForTheExactWord)
{
    struct Case
    {
        // Holds a whole JSON member with its leading comma, since it is pasted right behind
        // "name".
        const char *kindMember; // "" for none
        GeneratedFile::Kind expected;
    };
    // A text in the wrong case or with an unknown word falls back to the plain file kind, and so
    // do null and a missing key. Leniency ends with the type: a number or an object as the kind is
    // an error, as checked after the loop.
    const Case cases[] = {
        {R"(,"kind":"image")", GeneratedFile::Kind::image},
        {R"(,"kind":"file")", GeneratedFile::Kind::file},
        {R"(,"kind":"Image")", GeneratedFile::Kind::file},
        {R"(,"kind":"video")", GeneratedFile::Kind::file},
        {R"(,"kind":null)", GeneratedFile::Kind::file},
        {"", GeneratedFile::Kind::file},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kindMember);
        const auto file =
            json::decode<GeneratedFile>(R"({"id":"g1","name":"out.txt")" + QByteArray(c.kindMember) + '}');
        EXPECT_EQ(file.kind, c.expected);
        // The kind is always written, as its own raw string.
        EXPECT_EQ(file.toJson().value(QLatin1String("kind")).toString(),
            c.expected == GeneratedFile::Kind::image ? QLatin1String("image") : QLatin1String("file"));
    }
    expectFails<GeneratedFile>(
        {R"({"id":"g1","name":"a","kind":3})", R"({"id":"g1","name":"a","kind":{}})", R"({"id":"g1"})"});
    // "kind" is read last: a record missing its id fails on the id first.
    try {
        // The document has two faults, no id and a numeric kind. The path in the error tells which
        // of them was met first.
        json::decode<GeneratedFile>(R"({"name":"a","kind":3})");
        // Reached just when nothing was thrown. Without it the test would pass silently in that
        // case, because the check sits in the catch block.
        ADD_FAILURE() << "read without an id";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.path(), QLatin1String("id"));
    }
    // Any scheme reads; the link is filtered where it is opened.
    EXPECT_EQ(json::decode<GeneratedFile>(R"({"id":"g1","name":"a","url":"file:///etc/passwd"})").url,
        QUrl(QStringLiteral("file:///etc/passwd")));
}

TEST(MessageDetails, SecureUrlLetsOnlyHttpsThrough)
{
    struct Case
    {
        const char *link; // nullptr for absent
        bool passes;
    };
    // QUrl lower-cases the scheme when parsing, so "HTTPS" passes. A link without a scheme is
    // relative and does not count as https, even if it starts with a host name.
    const Case cases[] = {
        {"https://files.example/a.pdf", true},
        {"HTTPS://files.example/a.pdf", true},
        {"http://files.example/a.pdf", false},
        {"file:///Users/me/a.pdf", false},
        {"javascript:alert(1)", false},
        {"files.example/a.pdf", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link ? c.link : "(absent)");
        // The empty text gives a present but empty QUrl, while the null pointer gives no QUrl at
        // all. The filter must turn both into an absent link.
        const std::optional<QUrl> url = c.link ? std::optional(QUrl(QString::fromUtf8(c.link))) : std::nullopt;
        // A link that passes comes back unchanged.
        EXPECT_EQ(GeneratedFile::secureURL(url), c.passes ? url : std::nullopt);
    }
}

TEST(MessageDetails, ToolCallStatusIsExactAndArgumentsKeepAnyJson)
{
    // A null "result" reads as absent and is not written back below, whereas the null deep inside
    // "args" is data and must survive the round trip.
    const auto call = json::decode<ToolCallDetail>(
        R"({"id":"c1","name":"shell","args":{"cmd":"ls","n":2,"deep":{"x":[true,null]}},"status":"completed","result":null})");
    EXPECT_EQ(call.status, ToolCallDetail::Status::completed);
    EXPECT_EQ(call.result, std::nullopt);
    EXPECT_EQ(call.args.size(), 3);
    EXPECT_EQ(call.toJson(),
        object(R"({"id":"c1","name":"shell","args":{"cmd":"ls","n":2,"deep":{"x":[true,null]}},)"
               R"("status":"completed"})"));

    // An empty "args" object is valid, but the key itself is required, as the failing documents
    // further down show.
    const auto empty = json::decode<ToolCallDetail>(
        R"({"id":"c1","name":"shell","args":{},"status":"failed","result":{"code":1},"error":"boom"})");
    EXPECT_TRUE(empty.args.isEmpty());
    EXPECT_EQ(empty.error, QStringLiteral("boom"));
    // Writing and reading again must give an equal record, here with a result and an error both
    // present.
    EXPECT_EQ(json::decode<ToolCallDetail>(json::encode(empty)), empty);

    for (const char *status : {"pending", "approved", "rejected", "completed", "failed"}) {
        SCOPED_TRACE(status);
        const auto read =
            json::decode<ToolCallDetail>(R"({"id":"c","name":"n","args":{},"status":")" + QByteArray(status) + "\"}");
        // The raw value of the status is the very word used in the JSON.
        EXPECT_EQ(json::rawValue(read.status), QLatin1String(status));
    }
    // "Completed" fails here, although mapping a stored message accepts a status in any case. The
    // two readers differ, so a change to one must not be carried over to the other unchecked.
    expectFails<ToolCallDetail>({R"({"id":"c","name":"n","args":{},"status":"Completed"})",
        R"({"id":"c","name":"n","args":{},"status":"done"})", R"({"id":"c","name":"n","status":"pending"})",
        R"({"id":"c","name":"n","args":[],"status":"pending"})", R"({"id":"c","name":"n","args":{}})",
        R"({"id":"c","name":"n","args":{},"status":"pending","error":1})"});
}

TEST(MessageDetails, RecordsCompareAndHashByEveryField)
{
    const auto call = json::decode<ToolCallDetail>(R"({"id":"c","name":"n","args":{"n":1},"status":"pending"})");
    // Arguments compare by canonical text: the text "1" equals the integer 1.
    const auto sameArgs = json::decode<ToolCallDetail>(R"({"id":"c","name":"n","args":{"n":"1"},"status":"pending"})");
    EXPECT_EQ(call, sameArgs);
    // Since "1" and 1 compare equal, the hash has to treat them alike as well. Hashing the raw
    // JSON types would break that.
    EXPECT_EQ(qHash(call, 1), qHash(sameArgs, 1));
    test::FieldCheck(call).field("result", &ToolCallDetail::result, AnyCodableValue{1.0});
    test::FieldCheck(FileAttachmentDetail{.id = QStringLiteral("f"), .name = QStringLiteral("a")})
        .field("height", &FileAttachmentDetail::height, 2);
}
