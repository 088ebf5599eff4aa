// Whole documents: parsing, decoding at the top level, lossy arrays, encoding.

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using K = json::JSONError::Kind;

namespace {

// Fails to read without a string id, which the tests use to make single elements of an array go
// wrong.
struct Item
{
    QString id;
    static Item fromJson(const json::Reader &r) { return Item{r.required<QString>("id")}; }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("id", id);
        return w.object();
    }
    bool operator==(const Item &) const = default;
};

Item item(const char *id)
{
    return Item{QLatin1String(id)};
}

} // namespace

TEST(Document, ParseTakesAnyJsonTextAndRefusesTheRest)
{
    struct Case
    {
        QByteArray text;
        bool valid;
    };
    // A bare scalar is a whole document here, so "12" and "null" are valid. Text after the first
    // value, as in "{} x" or "1,2", is not.
    const Case cases[] = {
        {"{}", true},
        {" [1, 2] ", true},
        {"\"abc\"", true},
        {"12", true},
        {"true", true},
        {"null", true},
        {"", false},
        {" ", false},
        {"{", false},
        {"{} x", false},
        {"1,2", false},
        {"[1]]", false},
        {"{'a':1}", false},
        {"[1,]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.constData());
        try {
            // The result is dropped: for this table it matters only whether the call throws.
            json::parse(c.text);
            EXPECT_TRUE(c.valid);
        } catch (const json::JSONError &error) {
            EXPECT_FALSE(c.valid);
            EXPECT_EQ(error.kind(), K::malformed);
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The data is not valid JSON: ")));
        }
    }
    EXPECT_EQ(json::parse("\"abc\""), QJsonValue(QStringLiteral("abc")));
    // A null document parses to a null value. Refusing it is left to decode, which knows the type
    // that was asked for.
    EXPECT_TRUE(json::parse("null").isNull());
}

// An object or an array reads as Qt reads it bare, and accepts and refuses
// as a scalar inside the wrapper does, with the same words.
TEST(Document, ParseReadsObjectsAndArraysAsScalarsAreRead)
{
    // nested(2) gives [[]], so the argument is the exact depth.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // Builds 1100 strings that each hold an opening bracket, an opening brace and an escaped
    // quote. That is far more openers than the depth limit at a real depth of one, so a count that
    // looks inside strings, or ends a string at the escaped quote, would refuse it.
    QByteArray bracketsInStrings = "[";
    for (int i = 0; i < 1100; ++i)
        bracketsInStrings += i == 0 ? "\"[{\\\"\"" : ",\"[{\\\"\"";
    bracketsInStrings += "]";

    struct Case
    {
        QByteArray text;
        // The error's description; empty for a text that parses.
        QString error;
    };
    // In the depth cases the offset is the position just after the 1024th open bracket. The last
    // text has seven characters before its nested part, the first being a bracket itself, so that
    // bracket is the 1030th character. The text with a NUL is given its length, or it would end
    // before the NUL.
    const Case cases[] = {
        {" \t\r\n{\"a\":1} \r\n\t", {}},
        {"\n[1, {\"b\":[]}]\n", {}},
        {"{} x", QStringLiteral("missing value separator at offset 4")},
        {"{}{}", QStringLiteral("missing value separator at offset 3")},
        {"[]{}", QStringLiteral("missing value separator at offset 3")},
        {"{},{}", QStringLiteral("more than one value")},
        {"{}]", QStringLiteral("garbage at the end of the document at offset 3")},
        {"", QStringLiteral("no value")},
        {" \n", QStringLiteral("no value")},
        {"\xEF\xBB\xBF{}", QStringLiteral("illegal number at offset 0")},
        {"\f{}", QStringLiteral("illegal number at offset 0")},
        {QByteArray("{}\0", 3), QStringLiteral("missing value separator at offset 3")},
        {nested(1023), {}},
        {nested(1024), QStringLiteral("too deeply nested document at offset 1024")},
        {bracketsInStrings, {}},
        // A string that ends in an escaped backslash ends there.
        {"[\"a\\\\\"," + nested(1023) + "]", QStringLiteral("too deeply nested document at offset 1030")},
    };
    for (const Case &c : cases) {
        // Cut to 40 characters because the nested texts run to some two thousand.
        SCOPED_TRACE(c.text.left(40).constData());
        try {
            const QJsonValue value = json::parse(c.text);
            // Also catches a text that should have been refused but parsed.
            EXPECT_TRUE(c.error.isEmpty());
            // Qt's parser, called directly, supplies the expected value, so the table need not
            // spell it out.
            const QJsonDocument reference = QJsonDocument::fromJson(c.text);
            EXPECT_EQ(value, reference.isObject() ? QJsonValue(reference.object()) : QJsonValue(reference.array()));
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The data is not valid JSON: %1.").arg(c.error));
        }
    }
}

TEST(Document, DecodeChecksTheTopLevelShape)
{
    // Keys the record does not read, such as "other", are ignored.
    EXPECT_EQ(json::decode<Item>(R"({"id":"a","other":1})"), item("a"));
    EXPECT_EQ(json::decode<QList<Item>>(R"([{"id":"a"},{"id":"b"}])"), (QList<Item>{item("a"), item("b")}));

    try {
        json::decode<Item>("[]");
        FAIL();
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.kind(), K::wrongType);
        EXPECT_EQ(error.message(), QStringLiteral("Expected an object at the top level but found an array."));
    }
    try {
        // Null at the top level is reported as nullValue and not as a wrong type, just as it is
        // under a key.
        json::decode<Item>("null");
        FAIL();
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.kind(), K::nullValue);
    }
    try {
        json::decode<QList<Item>>(R"([{"id":"a"},{}])");
        FAIL();
    } catch (const json::JSONError &error) {
        // With no key above the list, the path starts at the index itself.
        EXPECT_EQ(error.path(), QStringLiteral("[1].id"));
    }
}

TEST(Document, LossyArrayKeepsTheElementsThatDecode)
{
    // Three elements go: one whose id is a number, a null and a bare string. The others keep their
    // order, and nothing tells the caller that some were dropped.
    EXPECT_EQ(json::decodeLossyArray<Item>(R"([{"id":"a"},{"id":2},null,"x",{"id":"b"}])"),
        (QList<Item>{item("a"), item("b")}));
    EXPECT_TRUE(json::decodeLossyArray<Item>("[]").isEmpty());
    // Losing every element is still a success with an empty list, not an error.
    EXPECT_TRUE(json::decodeLossyArray<Item>("[1,2]").isEmpty());

    // Not JSON, or not an array: the whole-array error.
    struct Case
    {
        QByteArray text;
        K kind;
    };
    // Leniency covers the elements only. In "[{]" the text itself is broken, so nothing is
    // salvaged from it.
    const Case failing[] = {{"", K::malformed}, {"[{]", K::malformed}, {"{}", K::wrongType}, {"null", K::nullValue}};
    for (const Case &c : failing) {
        SCOPED_TRACE(c.text.constData());
        try {
            json::decodeLossyArray<Item>(c.text);
            ADD_FAILURE();
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

TEST(Document, EncodeIsCompactForEveryKindOfValue)
{
    EXPECT_EQ(json::encode(item("a")), QByteArray(R"({"id":"a"})"));
    EXPECT_EQ(json::encode(QList<Item>{item("a")}), QByteArray(R"([{"id":"a"}])"));
    EXPECT_EQ(json::encode(QMap<QString, qint64>{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}),
        QByteArray(R"({"a":1,"b":2})"));
    // A lone string is a document too, with its quotes and escapes.
    EXPECT_EQ(json::encode(QStringLiteral("x\"y")), QByteArray(R"("x\"y")"));
    EXPECT_EQ(json::encode(QJsonObject()), QByteArray("{}"));
}

// Dates through the JSON reader and writer; run again under a zone with a
// half-hour offset to catch any use of local time.
TEST(DocumentDates, ReadsBothFormsAndWritesUtc)
{
    // The first date has an offset and a fraction, the second is plain UTC, the third names no
    // zone and the fourth starts with a space.
    const json::Reader r(json::decode<QJsonObject>(R"({"a":"2026-12-16T19:13:19.5+05:30","b":"2026-12-16T19:13:19Z",)"
                                                   R"("c":"2026-12-16T19:13:19","d":" 2026-12-16T19:13:19Z"})"));
    const QDateTime a = r.required<QDateTime>("a");
    // Checked separately because QDateTime's equality compares instants, so a date left at +05:30
    // would pass the next line as well.
    EXPECT_EQ(a.timeSpec(), Qt::UTC);
    // 19:13:19.5 less 5 h 30 min is 13:43:19.500.
    EXPECT_EQ(a, QDateTime(QDate(2026, 12, 16), QTime(13, 43, 19, 500), Qt::UTC));
    EXPECT_EQ(r.required<QDateTime>("b"), QDateTime(QDate(2026, 12, 16), QTime(19, 13, 19), Qt::UTC));
    for (const char *key : {"c", "d"}) {
        try {
            r.required<QDateTime>(QLatin1String(key));
            ADD_FAILURE() << key;
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.kind(), K::invalidValue);
            // The message repeats the text as it was given, leading space included.
            EXPECT_TRUE(error.message().contains(QStringLiteral("Cannot decode date from: ")
                + r.object().value(QLatin1String(key)).toString()));
        }
    }

    // 999 ms tells cutting from rounding: the whole-second form must stay at second 0 and not move
    // on to 1.
    const QDateTime local(QDate(2026, 7, 1), QTime(12, 0, 0, 999), Qt::LocalTime);
    json::Writer w;
    w.always("whole", local);
    w.always("millis", local, iso8601::Precision::milliseconds);
    const QJsonObject written = w.object();
    // The expected texts are worked out from this conversion, so the test holds in whatever zone
    // the machine runs.
    const QDateTime utc = local.toUTC();
    EXPECT_EQ(written.value(QLatin1String("whole")).toString(), utc.toString(Qt::ISODate));
    EXPECT_EQ(written.value(QLatin1String("millis")).toString(), utc.toString(Qt::ISODateWithMs));
    // The date read back is in UTC and the original in local time. They are equal because they are
    // the same instant, to the millisecond.
    EXPECT_EQ(json::Reader(written).required<QDateTime>("millis"), local);
}
