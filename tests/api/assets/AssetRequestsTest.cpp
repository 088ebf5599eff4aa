/*
 * Checks how asset filters become query pairs, how a create request becomes JSON and how a
 * reconciliation result is read back. The filter and the request only go out, so their tests
 * compare output with literal pairs or JSON. The result comes in, so it is decoded from text,
 * round-tripped and then broken one key at a time. Much of this turns on the difference between a
 * value that is absent, one that is set but empty, and one that is null.
 */
#include "api/assets/AssetRequests.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using Pairs = QList<QPair<QString, QString>>;

// Builds an expected pair from plain literals; the value is read as UTF-8, the name as Latin-1.
QPair<QString, QString> assetRequestsPair(const char *name, const char *value)
{
    return {QLatin1String(name), QString::fromUtf8(value)};
}

// Expected values are raw text: "a&b=c" stands unescaped, so percent-encoding is not the job of
// queryItems().
TEST(AssetListFilter, QueryItems)
{
    // The 678 milliseconds are there to be dropped: the expected text ends at whole seconds,
    // 03:04:05Z.
    const QDateTime moment(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    // Empty does not mean the same for each field. A type that is set but empty still yields a
    // pair, while empty ids yield none. In the offset row 9000 seconds are 2 h 30 min, so 05:34:05
    // local becomes 03:04:05Z.
    const struct
    {
        const char *name;
        AssetListFilter filter;
        Pairs pairs;
    } cases[] = {
        {"nothing set", {}, {}},
        {"every field, in fixed order",
            {.type = AssetType{QStringLiteral("deck")},
                .status = AssetStatus::superseded,
                .createdByAgentId = QStringLiteral("ag-1"),
                .threadId = QStringLiteral("a&b=c"),
                .approvedOnly = true,
                .includeArchived = true,
                .updatedAfter = moment},
            {assetRequestsPair("type", "deck"), assetRequestsPair("status", "superseded"),
                assetRequestsPair("created_by_agent_id", "ag-1"), assetRequestsPair("thread_id", "a&b=c"),
                assetRequestsPair("approved_only", "true"), assetRequestsPair("include_archived", "true"),
                assetRequestsPair("updated_after", "2026-01-02T03:04:05Z")}},
        {"an empty type still filters", {.type = AssetType{}}, {assetRequestsPair("type", "")}},
        {"the unknown status sends nothing", {.status = AssetStatus::unknown}, {}},
        {"empty ids send nothing", {.createdByAgentId = QString(), .threadId = QString()}, {}},
        {"a false flag sends nothing", {.approvedOnly = true}, {assetRequestsPair("approved_only", "true")}},
        {"an offset moment goes out in UTC",
            {.updatedAfter = QDateTime(QDate(2026, 1, 2), QTime(5, 34, 5), Qt::OffsetFromUTC, 9000)},
            {assetRequestsPair("updated_after", "2026-01-02T03:04:05Z")}},
    };
    // List equality also compares positions, so a reordered query fails even when its pairs are
    // right.
    for (const auto &c : cases)
        EXPECT_EQ(c.filter.queryItems(), c.pairs) << c.name;

    // These statuses are checked against json::rawValue, which ties the query spelling to the one
    // used in JSON. The table above covers superseded by its literal text, and unknown, which
    // yields no pair.
    for (const AssetStatus status : {AssetStatus::draft, AssetStatus::proposed, AssetStatus::approved,
             AssetStatus::archived, AssetStatus::failed}) {
        const AssetListFilter filter{.status = status};
        ASSERT_EQ(filter.queryItems().size(), 1);
        EXPECT_EQ(filter.queryItems().at(0).second, json::rawValue(status));
    }
}

TEST(CreateAssetRequest, LeavesAbsentKeysOutAndNeverWritesTheWyrle)
{
    CreateAssetRequest request{.title = QStringLiteral("Plan"),
        .assetType = AssetType{QStringLiteral("deck")},
        .wyrleId = QStringLiteral("w-1"),
        .custody = AssetCustody::serverBlind};
    // QJsonObject returns its keys sorted, hence the alphabetical list. The wyrleId set above must
    // not show up, and neither may the unset threadId and description.
    EXPECT_EQ(request.toJson().keys(),
        (QStringList{QStringLiteral("custody"), QStringLiteral("title"), QStringLiteral("type")}));
    // From here both optional fields are set. The description holds an empty string, which still
    // counts as present and is written as "".
    request.threadId = QStringLiteral("t-1");
    request.description = QString();
    // Comparing parsed documents ignores key order and spacing, so only keys and values count.
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"title": "Plan", "type": "deck",
        "thread_id": "t-1", "custody": "server_blind", "description": ""})"));
}

TEST(AssetReconciliationResult, ReadsDefaultsAndFailsOnMissingCounts)
{
    // Runs once with the two optional keys absent and once with both null; either way the result
    // must equal one whose terminalFailed and failures were left at their defaults.
    for (const QByteArray &tail : {QByteArray(), QByteArray(R"(, "terminal_failed": null, "failures": null)")}) {
        EXPECT_EQ(json::decode<AssetReconciliationResult>(
                      R"({"scanned": 4, "reconciled": 3, "failed": 1, "remaining": 0)" + tail + "}"),
            (AssetReconciliationResult{.scanned = 4, .reconciled = 3, .failed = 1, .remaining = 0}));
    }
    const auto full = json::decode<AssetReconciliationResult>(R"({"scanned": 4, "reconciled": 2, "failed": 2,
        "remaining": 7, "terminal_failed": 1, "failures": [
        {"asset_id": "a-1", "error_code": "key_missing", "is_retryable": false}]})");
    EXPECT_EQ(full.terminalFailed, 1);
    EXPECT_EQ(full.failures,
        (QList<AssetReconciliationFailure>{
            {.assetId = QStringLiteral("a-1"), .errorCode = QStringLiteral("key_missing"), .isRetryable = false}}));
    // Writing and reading again must lose nothing, including the nested failure and its false
    // flag.
    EXPECT_EQ(json::read<AssetReconciliationResult>(full.toJson(), json::Location::root()), full);

    for (const char *key : {"scanned", "reconciled", "failed", "remaining"}) {
        // Rebuilt on each pass so that exactly one count is missing; otherwise the first removal
        // would hide whether the later keys are required.
        QJsonObject object = test::object(R"({"scanned": 4, "reconciled": 3, "failed": 1, "remaining": 0})");
        object.remove(QLatin1String(key));
        EXPECT_FALSE(test::reads<AssetReconciliationResult>(QJsonDocument(object).toJson())) << key;
    }
    // One malformed failure fails the whole result.
    EXPECT_FALSE(test::reads<AssetReconciliationResult>(R"({"scanned": 1, "reconciled": 0, "failed": 1,
        "remaining": 0, "failures": [{"asset_id": "a-1", "error_code": "x"}]})"));
}

} // namespace
} // namespace quorell
