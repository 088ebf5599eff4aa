// The backend's upload limits: every key required, and the limits assumed
// before they arrive.

#include "models/assets/AssetUploadCapabilities.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

// Covers three things in turn: a full object that reads and survives a round trip, broken objects
// that must all be refused, and the values a default-constructed instance holds.
TEST(AssetUploadCapabilities, ReadsEveryKeyStrictly)
{
    // The file limit is 5 × 2^40 = 5,497,558,138,880 bytes, far beyond 32 bits, so a narrower
    // field would fail the comparison.
    const auto read = json::decode<AssetUploadCapabilities>(
        R"({"single_upload_max_bytes":20971520,"large_files_enabled":true,"max_file_bytes":5497558138880})");
    EXPECT_EQ(read,
        (AssetUploadCapabilities{.singleUploadMaxBytes = 20'971'520,
            .largeFilesEnabled = true,
            .maxFileBytes = 5'497'558'138'880}));
    EXPECT_EQ(json::decode<AssetUploadCapabilities>(json::encode(read)), read);

    // The first three each drop one key, the fourth shows that null is no substitute for a number,
    // and the last two that quoted values are not converted.
    const char *const broken[] = {
        R"({"large_files_enabled":true,"max_file_bytes":1})",
        R"({"single_upload_max_bytes":1,"max_file_bytes":1})",
        R"({"single_upload_max_bytes":1,"large_files_enabled":true})",
        R"({"single_upload_max_bytes":1,"large_files_enabled":true,"max_file_bytes":null})",
        R"({"single_upload_max_bytes":"1","large_files_enabled":true,"max_file_bytes":1})",
        R"({"single_upload_max_bytes":1,"large_files_enabled":"true","max_file_bytes":1})",
    };
    for (const char *text : broken)
        EXPECT_FALSE(reads<AssetUploadCapabilities>(text)) << text;

    // Both limits start at 10 × 1024 × 1024 = 10,485,760.
    const AssetUploadCapabilities assumed;
    EXPECT_EQ(assumed.singleUploadMaxBytes, 10'485'760);
    EXPECT_FALSE(assumed.largeFilesEnabled);
    EXPECT_EQ(assumed.maxFileBytes, 10'485'760);
}
