// Two records of one document are the same as parsed only when a reader could
// not tell them apart: the same members in the same order, each value of the
// same kind and the same bytes or bits.

#include "base/json/RepeatedRecords.h"

#include "base/json/Document.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Whether the two objects of the array [a, b] are the same as parsed.
bool sameAsParsed(const QByteArray &a, const QByteArray &b)
{
    const json::detail::FastDocument document("[" + a + "," + b + "]");
    EXPECT_TRUE(document.root().isFastElement());
    QList<json::Value> records;
    document.root().forEachElement([&](const json::Value &record, qsizetype) { records.append(record); });
    json::Value::MemberIndex members;
    records.at(0).indexMembers(members);
    return json::detail::sameFastMembers(members, records.at(1));
}

} // namespace

TEST(RepeatedRecords, OnlyRecordsThatReadAlikeAreTheSame)
{
    const struct
    {
        QByteArray a;
        QByteArray b;
        bool same;
    } cases[] = {
        {R"({"id":"t1","n":1,"x":[1,{"y":null}],"on":true})", R"({"id":"t1","n":1,"x":[1,{"y":null}],"on":true})",
            true},
        {R"({"id":"t1","n":0.5})", R"({ "id" : "t1", "n" : 0.50 })", true},
        {R"({"id":"t\u0031"})", R"({"id":"t1"})", true},
        {R"({"id":"t1","n":1})", R"({"n":1,"id":"t1"})", false},
        {R"({"id":"t1"})", R"({"id":"t2"})", false},
        {R"({"id":"t1"})", R"({"id":"t1","n":null})", false},
        {R"({"id":"t1","n":null})", R"({"id":"t1"})", false},
        {R"({"id":"t1","id":"t1"})", R"({"id":"t1"})", false},
        {R"({"n":1})", R"({"n":1.0})", false},
        {R"({"n":1})", R"({"n":"1"})", false},
        {R"({"n":9223372036854775808})", R"({"n":9223372036854775809})", false},
        {R"({"n":true})", R"({"n":false})", false},
        {R"({"x":[1,2]})", R"({"x":[1,2,3]})", false},
        {R"({"x":[1,2,3]})", R"({"x":[1,2]})", false},
        {R"({"x":{"a":1}})", R"({"x":{"a":1,"b":2}})", false},
        {R"({"x":{"a":1,"b":2}})", R"({"x":{"a":1}})", false},
        {R"({"x":{"a":[]}})", R"({"x":{"a":{}}})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).constData());
        EXPECT_EQ(sameAsParsed(c.a, c.b), c.same);
    }
}

TEST(RepeatedRecords, QtsValuesAreNeverTheSame)
{
    // Qt parses a text the fast parser refuses.
    const json::detail::FastDocument document(R"([{"id":"t1","n":-0.0},{"id":"t1","n":-0.0}])");
    ASSERT_FALSE(document.root().isFastElement());
    const QJsonArray records = document.root().toArray();
    const json::Value::MemberIndex none;
    EXPECT_FALSE(json::detail::sameFastMembers(none, json::Value(records.at(1))));
    EXPECT_FALSE(json::detail::sameFastMembers(none, json::Value(QJsonObject())));
}
