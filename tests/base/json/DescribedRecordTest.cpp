// A record that names its fields once: the reader and the writer made from
// its description keep the rules and the key paths of hand-written ones.

#include "base/json/DescribedRecord.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <array>

using namespace quorell;

namespace {

// plain is the member's default in Outer and bright the fallback for its key, so a test can tell
// which of the two supplied a value.
enum class Shade { plain, bright };
constexpr auto rawValues(Shade)
{
    return std::to_array<json::RawValue<Shade>>({{Shade::plain, "plain"}, {Shade::bright, "bright"}});
}

// The field list is the single source for both directions: readFields and writeFields work from
// jsonFields, so a field added there is read and written without touching either method.
struct Inner
{
    QString id{};

    static auto jsonFields() { return json::fields(json::required("id", &Inner::id)); }
    static Inner fromJson(const json::Reader &r) { return json::readFields<Inner>(r); }
    QJsonObject toJson() const { return json::writeFields(*this); }
    bool operator==(const Inner &) const = default;
};

// The tests build this with designated initializers, which C++ accepts only in declaration order,
// so moving a member breaks them. Comparison covers every member.
struct Outer
{
    QString name{};
    std::optional<qint64> size{};
    Shade shade = Shade::plain;
    QString label{};
    QList<Inner> items{};
    std::optional<QDateTime> sentAt{};
    QDateTime createdAt{};

    static auto jsonFields()
    {
        // Fields are read in this order, and the first that fails decides the error. Only sent_at
        // asks for milliseconds; created_at is written in whole seconds.
        return json::fields(json::required("name", &Outer::name), json::optional("size", &Outer::size),
            json::valueOr("shade", &Outer::shade, Shade::bright),
            json::valueOr("label", &Outer::label, QStringLiteral("none")), json::valueOr("items", &Outer::items, {}),
            json::optional<json::MillisecondDate>("sent_at", &Outer::sentAt),
            json::required("created_at", &Outer::createdAt));
    }
    static Outer fromJson(const json::Reader &r) { return json::readFields<Outer>(r); }
    QJsonObject toJson() const { return json::writeFields(*this); }
    bool operator==(const Outer &) const = default;
};

QDateTime at(int ms)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, ms), QTimeZone::utc());
}

struct ErrorCase
{
    const char *name;
    const char *json;
    const char *path;
    json::JSONErrorKind kind;
};

TEST(DescribedRecord, failsAtTheKeyOfTheFirstFieldThatDoesNotRead)
{
    // Apart from the case with two faults, each text has one thing wrong, so the path can only
    // come from that. In the nested case the index counts from zero: the second item has no id,
    // hence items[1].id. With two faults, name is listed before size, so the missing name is
    // reported and the bad size is not.
    const ErrorCase cases[] = {
        {"required absent", R"({"created_at":"2026-03-01T10:00:00Z"})", "name", json::JSONErrorKind::missingKey},
        {"required null", R"({"name":null,"created_at":"2026-03-01T10:00:00Z"})", "name",
            json::JSONErrorKind::nullValue},
        {"an optional of the wrong type", R"({"name":"a","size":"1","created_at":"2026-03-01T10:00:00Z"})", "size",
            json::JSONErrorKind::wrongType},
        {"a fallback key of the wrong type", R"({"name":"a","label":3,"created_at":"2026-03-01T10:00:00Z"})", "label",
            json::JSONErrorKind::wrongType},
        {"an unknown raw value", R"({"name":"a","shade":"dim","created_at":"2026-03-01T10:00:00Z"})", "shade",
            json::JSONErrorKind::invalidValue},
        {"inside a nested record", R"({"name":"a","items":[{"id":"x"},{}],"created_at":"2026-03-01T10:00:00Z"})",
            "items[1].id", json::JSONErrorKind::missingKey},
        {"two faults: the first named wins", R"({"size":"1"})", "name", json::JSONErrorKind::missingKey},
        {"a date with no zone", R"({"name":"a","created_at":"2026-03-01T10:00:00"})", "created_at",
            json::JSONErrorKind::invalidValue},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            json::decode<Outer>(c.json);
            ADD_FAILURE() << "read";
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.path(), QString::fromLatin1(c.path));
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

TEST(DescribedRecord, absentAndNullReadAsNoneOrTheFallback)
{
    // The first text leaves the keys out and the second sets them to null. Both must give the same
    // record.
    for (const char *json : {R"({"name":"a","created_at":"2026-03-01T10:00:00Z"})",
             R"({"name":"a","size":null,"shade":null,"label":null,"items":null,"sent_at":null,)"
             R"("created_at":"2026-03-01T10:00:00Z"})"}) {
        SCOPED_TRACE(json);
        // Members not named here keep their defaults: no size, no items, no date. The extra
        // parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ(json::decode<Outer>(json),
            (Outer{.name = QStringLiteral("a"),
                .shade = Shade::bright,
                .label = QStringLiteral("none"),
                .createdAt = at(0)}));
    }
}

TEST(DescribedRecord, writesAnAbsentOptionalNeverAndAFallbackFieldAlways)
{
    // shade and label hold their member defaults, not the fallbacks. They are written as they are,
    // since a fallback takes part only in reading.
    const Outer sparse{.name = QStringLiteral("a"), .createdAt = at(0)};
    EXPECT_EQ(sparse.toJson(),
        (QJsonObject{{QStringLiteral("name"), QStringLiteral("a")}, {QStringLiteral("shade"), QStringLiteral("plain")},
            {QStringLiteral("label"), QString()}, {QStringLiteral("items"), QJsonArray()},
            {QStringLiteral("created_at"), QStringLiteral("2026-03-01T10:00:00Z")}}));
    // label comes back as "" and not "none", because its key was written. Qt counts a null and an
    // empty QString as equal, so the records match.
    EXPECT_EQ(json::decode<Outer>(json::encode(sparse)), sparse);
}

TEST(DescribedRecord, datesKeepTheirPrecisionAndAnUnwritableOneIsLeftOut)
{
    // Both dates carry milliseconds, so the difference in the output comes from the field
    // descriptions alone.
    const Outer full{.name = QStringLiteral("a"),
        .size = 9007199254740993LL,
        .items = {{QStringLiteral("x")}},
        .sentAt = at(123),
        .createdAt = at(456)};
    const QJsonObject written = full.toJson();
    EXPECT_EQ(written.value(QStringLiteral("sent_at")), QStringLiteral("2026-03-01T10:00:00.123Z"));
    EXPECT_EQ(written.value(QStringLiteral("created_at")), QStringLiteral("2026-03-01T10:00:00Z"));
    // Only size is compared, since created_at lost its 456 ms in writing and the whole record
    // would no longer be equal.
    EXPECT_EQ(json::decode<Outer>(json::encode(full)).size, 9007199254740993LL);

    // sentAt is set here but holds an invalid date, so it is the date that keeps the key out and
    // not an empty optional. A required date is dropped in the same way.
    const Outer invalid{.name = QStringLiteral("a"), .sentAt = QDateTime(), .createdAt = QDateTime()};
    EXPECT_FALSE(invalid.toJson().contains(QStringLiteral("sent_at")));
    EXPECT_FALSE(invalid.toJson().contains(QStringLiteral("created_at")));
}

} // namespace
