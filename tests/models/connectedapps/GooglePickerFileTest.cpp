#include "models/connectedapps/GooglePickerFile.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

TEST(GooglePickerFile, CamelCaseMimeTypeAndOptionalUrl)
{
    const QByteArray full = R"({"id":"f1","name":"Plan","mimeType":"application/pdf","url":"https://drive/x"})";
    const GooglePickerFile file = json::decode<GooglePickerFile>(full);
    EXPECT_EQ(file,
        (GooglePickerFile{.id = u8("f1"),
            .name = u8("Plan"),
            .mimeType = u8("application/pdf"),
            .url = u8("https://drive/x")}));
    EXPECT_EQ(file.toJson(), object(full));

    const GooglePickerFile bare =
        json::decode<GooglePickerFile>(R"({"id":"f1","name":"Plan","mimeType":"m","url":null})");
    EXPECT_EQ(bare.url, std::nullopt);
    EXPECT_EQ(bare.toJson(), object(R"({"id":"f1","name":"Plan","mimeType":"m"})"));

    EXPECT_FALSE(reads<GooglePickerFile>(R"({"name":"Plan","mimeType":"m"})"));
    EXPECT_FALSE(reads<GooglePickerFile>(R"({"id":"f1","mimeType":"m"})"));
    EXPECT_FALSE(reads<GooglePickerFile>(R"({"id":"f1","name":"Plan"})"));
    EXPECT_FALSE(reads<GooglePickerFile>(R"({"id":"f1","name":"Plan","mime_type":"m"})"));
    EXPECT_FALSE(reads<GooglePickerFile>(R"({"id":"f1","name":"Plan","mimeType":"m","url":3})"));
}
