// The "every field matters" helper must fail for a field that equality, the
// hash or the JSON form leaves out; a helper that never fails proves nothing.

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "tests/support/FieldCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

using namespace quorell;

namespace {

// "compared" takes part in everything; each other field skips one part.
struct FieldCheckSample
{
    qint64 compared{0};
    qint64 notCompared{0};
    qint64 notHashed{0};
    qint64 notWritten{0};

    static FieldCheckSample fromJson(const json::Reader &r)
    {
        return FieldCheckSample{.compared = r.valueOr<qint64>("compared", 0),
            .notCompared = r.valueOr<qint64>("not_compared", 0),
            .notHashed = r.valueOr<qint64>("not_hashed", 0),
            .notWritten = r.valueOr<qint64>("not_written", 0)};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("compared", compared);
        w.always("not_compared", notCompared);
        w.always("not_hashed", notHashed);
        return w.object();
    }
    friend bool operator==(const FieldCheckSample &a, const FieldCheckSample &b)
    {
        return a.compared == b.compared && a.notHashed == b.notHashed && a.notWritten == b.notWritten;
    }
};

size_t qHash(const FieldCheckSample &s, size_t seed = 0)
{
    return qHashMulti(seed, s.compared, s.notCompared, s.notWritten);
}

} // namespace

TEST(FieldCheck, PassesAFieldThatTakesPartInEverything)
{
    test::FieldCheck(FieldCheckSample{}, test::JSONRoundTrip::checked)
        .field("compared", &FieldCheckSample::compared, 1);
}

TEST(FieldCheck, FailsAFieldLeftOutOfEqualityTheHashOrJSON)
{
    const test::FieldCheck check(FieldCheckSample{}, test::JSONRoundTrip::checked);
    EXPECT_NONFATAL_FAILURE(check.field("notCompared", &FieldCheckSample::notCompared, 1), "takes no part in equality");
    EXPECT_NONFATAL_FAILURE(check.field("notHashed", &FieldCheckSample::notHashed, 1), "takes no part in the hash");
    EXPECT_NONFATAL_FAILURE(check.change("notWritten", [](FieldCheckSample &s) { s.notWritten = 1; }), "lost in JSON");
    // Without the round trip, a field the JSON form leaves out passes.
    test::FieldCheck(FieldCheckSample{}).field("notWritten", &FieldCheckSample::notWritten, 1);
}

TEST(FieldCheck, FailsASampleThatDoesNotSurviveJSON)
{
    EXPECT_NONFATAL_FAILURE(test::FieldCheck(FieldCheckSample{.notWritten = 2}, test::JSONRoundTrip::checked),
        "lost in JSON");
}
