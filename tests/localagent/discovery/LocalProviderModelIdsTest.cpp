// The model ids of an OpenAI-style model list, and the bodies that hold no
// list.

#include "localagent/discovery/LocalProviderModelIds.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localprovidermodelidstest {
namespace {

TEST(LocalProviderModelIds, TakesEveryTextIdInOrder)
{
    EXPECT_EQ(LocalProviderDiscovery::parseModelIds(
                  R"({"data":[{"id":"b"},{"id":""},{"object":"model"},{"id":1},{"id":"b"},{"id":" a "}]})"),
        std::optional<QStringList>({u"b"_s, u""_s, u"b"_s, u" a "_s}));
    EXPECT_EQ(LocalProviderDiscovery::parseModelIds(R"({"data":[]})"), std::optional<QStringList>(QStringList()));
}

TEST(LocalProviderModelIds, FindsNoListOutsideADataArrayOfObjects)
{
    for (const char *body : {"", "not json", "[]", R"({"models":[]})", R"({"data":{}})", R"({"data":[{"id":"a"},1]})",
             R"({"data":[null]})"})
        EXPECT_FALSE(LocalProviderDiscovery::parseModelIds(body)) << body;
}

} // namespace
} // namespace quorell::localprovidermodelidstest
