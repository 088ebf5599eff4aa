// The initialization reply: its alternate keys, the catalog evidence that only
// counts beside a model list, and the model records it carries.

#include "models/workspace/ProviderInitializationStatus.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;

TEST(ProviderInitializationStatus, ReadsItsAlternateKeysAndEvidence)
{
    struct Case
    {
        const char *json;
        const char *accountId;
        QStringList modelIds;
        // Three outcomes are possible: reported complete, reported incomplete, and nothing usable
        // reported.
        std::optional<bool> catalogComplete;
    };
    const QStringList gpt{QStringLiteral("gpt")};
    // The first id key wins unless it is missing or null. An empty string counts as present, so
    // the fourth row yields an empty id and does not fall through to "a2". The list keys follow
    // the same rule: null moves on to "models", while [] stops there and leaves no models.
    const Case cases[] = {
        {R"({"account_id":"a2","status":"ready"})", "a2", {}, std::nullopt},
        {R"({"provider_account_id":"a1","account_id":"a2","status":"ready"})", "a1", {}, std::nullopt},
        {R"({"provider_account_id":null,"account_id":"a2","status":"ready"})", "a2", {}, std::nullopt},
        {R"({"provider_account_id":"","account_id":"a2","status":"ready"})", "", {}, std::nullopt},
        // The first list key wins once present, even when empty.
        {R"({"account_id":"a","status":"s","model_metadata":[],"models":[{"id":"gpt"}]})", "a", {}, std::nullopt},
        {R"({"account_id":"a","status":"s","model_metadata":null,"models":[{"id":"gpt"}]})", "a", gpt, std::nullopt},
        // Evidence counts only beside a model list, and only when it says something.
        {R"({"account_id":"a","status":"s","models":[{"id":"gpt"}],"test_result":{"model_catalog_complete":true}})",
            "a", gpt, true},
        {R"({"account_id":"a","status":"s","model_metadata":[],"test_result":{"model_catalog_complete":false}})", "a",
            {}, false},
        {R"({"account_id":"a","status":"s","test_result":{"model_catalog_complete":true}})", "a", {}, std::nullopt},
        {R"({"account_id":"a","status":"s","models":[{"id":"gpt"}],"test_result":{}})", "a", gpt, std::nullopt},
        // A bad test result is ignored.
        {R"({"account_id":"a","status":"s","models":[{"id":"gpt"}],"test_result":"passed"})", "a", gpt, std::nullopt},
        {R"({"account_id":"a","status":"s","models":[{"id":"gpt"}],"test_result":{"model_catalog_complete":"yes"}})",
            "a", gpt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto status = json::decode<ProviderInitializationStatus>(c.json);
        EXPECT_EQ(status.providerAccountId, QString::fromLatin1(c.accountId));
        // Collecting the ids lets one comparison check their number and order.
        QStringList ids;
        for (const ModelMetadata &model : status.modelMetadata)
            ids.append(model.id);
        EXPECT_EQ(ids, c.modelIds);
        // Comparing optionals keeps a reported false apart from no report at all.
        EXPECT_EQ(status.modelCatalogComplete, c.catalogComplete);
    }

    // Carries no model list, and the recommended model is still read: it does not have to appear
    // in a list.
    const auto full = json::decode<ProviderInitializationStatus>(
        R"({"account_id":"a","status":"initializing","recommended_model":"gpt"})");
    EXPECT_EQ(full.status, QStringLiteral("initializing"));
    EXPECT_EQ(full.recommendedModel, QStringLiteral("gpt"));
}

TEST(ProviderInitializationStatus, FailsOnMissingIdOrBadStatusOrModels)
{
    // Catches the error and returns it, because its kind, path and text are checked below and
    // EXPECT_THROW would look at the type alone. If nothing is thrown, an error of another kind
    // comes back and the checks fail. The status is sound and account_id is null, so the id is the
    // one thing wrong.
    const auto missingId = [] {
        try {
            json::decode<ProviderInitializationStatus>(R"({"status":"ready","account_id":null})");
        } catch (const json::JSONError &error) {
            return error;
        }
        return json::JSONError::malformed(QStringLiteral("no error"));
    }();
    EXPECT_EQ(missingId.kind(), json::JSONError::Kind::invalidValue);
    // The path is empty, so the error belongs to the reply as a whole and not to one of the two
    // keys that could have held the id.
    EXPECT_EQ(missingId.path(), QString());
    EXPECT_EQ(missingId.description(), QStringLiteral("Missing provider_account_id / account_id"));

    // Models are read strictly: a single entry without an id, or with a wrongly typed member,
    // fails the whole reply even when the entry before it is sound. That differs from a bad
    // test_result, which is ignored.
    const char *failing[] = {
        R"({"account_id":"a"})",
        R"({"account_id":"a","status":1})",
        // A wrongly typed first key is an error; the second is not consulted.
        R"({"provider_account_id":5,"account_id":"a","status":"s"})",
        R"({"account_id":true,"status":"s"})",
        R"({"account_id":"a","status":"s","model_metadata":{"id":"gpt"}})",
        R"({"account_id":"a","status":"s","models":[{"id":"gpt"},{"name":"no id"}]})",
        R"({"account_id":"a","status":"s","models":[{"id":"gpt","context_length":"128k"}]})",
        R"({"account_id":"a","status":"s","models":[{"id":"gpt","picker_hidden":1}]})",
    };
    for (const char *json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<ProviderInitializationStatus>(json), json::JSONError);
    }
}

TEST(ProviderInitializationStatus, ModelMetadataWritesOnlyWhatItHas)
{
    // A null name reads as absent, so it is not written back.
    EXPECT_EQ(json::decode<ModelMetadata>(R"({"id":"gpt","name":null})").toJson(),
        QJsonDocument::fromJson(R"({"id":"gpt"})").object());

    // This context length is 2^53 + 1, which a double cannot hold: it would round to
    // 9007199254740992. The value therefore has to stay a 64-bit integer both when read and when
    // written.
    const QByteArray full = R"({"id":"gpt","name":"GPT","provider":"openai","context_length":9007199254740993,)"
                            R"("supports_temperature":false,"supports_max_tokens":true,"picker_hidden":false})";
    const ModelMetadata model = json::decode<ModelMetadata>(full);
    EXPECT_EQ(model.contextLength, 9007199254740993LL);
    EXPECT_EQ(model.supportsTemperature, false);
    // The two false flags must appear in the output, since leaving them out would turn false into
    // unknown.
    EXPECT_EQ(model.toJson(), QJsonDocument::fromJson(full).object());
}
