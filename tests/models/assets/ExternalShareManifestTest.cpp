/*
 * Serializes a share manifest and checks the bytes for compactness, then compares parsed
 * documents, so that key order and the escaping of the slash do not matter.
 */
#include "models/assets/ExternalShareManifest.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

TEST(ExternalShareManifest, WritesVersionTitleAndFiles)
{
    const ExternalShareManifest manifest{
        .v = 1,
        .title = QStringLiteral("Launch/plan"),
        .files = {{.name = QStringLiteral("shot.png"), .mime = QStringLiteral("image/png"), .size = 2048}},
    };
    const QByteArray data = manifest.toJsonData();
    // No value here contains a space or line break, so either one could only come from formatting.
    EXPECT_FALSE(data.contains(' '));
    EXPECT_FALSE(data.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(data), QJsonDocument::fromJson(R"({"v": 1, "title": "Launch/plan",
        "files": [{"name": "shot.png", "mime": "image/png", "size": 2048}]})"));

    // The version is left to its default of 1.
    const ExternalShareManifest empty{.title = QStringLiteral("Empty")};
    EXPECT_EQ(QJsonDocument::fromJson(empty.toJsonData()),
        QJsonDocument::fromJson(R"({"v": 1, "title": "Empty", "files": []})"));
}

} // namespace
} // namespace quorell
