/*
 * Pins how an attachment's size, detail line and symbol become text, without building a widget.
 * The cases pair an input with the expected string and run it through free functions. The detail
 * items expect the same size wording as the size table, so a change to the size format breaks the
 * first two tests together.
 */
#include "ui/composer/FileAttachmentText.h"

#include "models/chat/MessageDetails.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(FileAttachmentText, FileSizesReadAsTheSystemShowsThem)
{
    // Units step by 1000 and precision grows with the unit: whole KB, at most one decimal for MB,
    // at most two for GB, with trailing zeros dropped. So 1499 is 1.499 and reads 1 KB, while 1500
    // is 1.5 and reads 2 KB.
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {1'234'567, "1.2 MB"},
        {1'000'000, "1 MB"},
        // Rounding up to 1000 of a unit reads as the next unit.
        {999'999, "1 MB"},
        {1'500'000'000, "1.5 GB"},
        {1'234'567'890, "1.23 GB"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(fileSizeText(example.bytes), QString::fromUtf8(example.text)) << example.bytes;
}

TEST(FileAttachmentText, DetailItemsAppearOnlyWithTheirData)
{
    const auto detail = [](std::optional<qint64> size, std::optional<qint64> width, std::optional<qint64> height,
                            std::optional<QString> mime) {
        return FileAttachmentDetail{.id = QStringLiteral("f1"),
            .name = QStringLiteral("a.png"),
            .mimeType = mime,
            .sizeBytes = size,
            .width = width,
            .height = height,
            .url = std::nullopt};
    };
    const QString png = QStringLiteral("image/png");
    // The order is fixed: size, pixel size, MIME type. A missing part leaves no empty entry
    // behind, but a size of 0 counts as present and gives its own item.
    EXPECT_EQ(fileAttachmentDetailItems(detail(1'234'567, 1920, 1080, png)),
        (QStringList{QStringLiteral("1.2 MB"), QStringLiteral("1920×1080"), png}));
    // One side alone gives no pixel size; no grouping in large numbers.
    EXPECT_EQ(fileAttachmentDetailItems(detail(std::nullopt, 1920, std::nullopt, png)), QStringList{png});
    EXPECT_EQ(fileAttachmentDetailItems(detail(std::nullopt, std::nullopt, 1080, std::nullopt)), QStringList());
    EXPECT_EQ(fileAttachmentDetailItems(detail(0, 12000, 9000, std::nullopt)),
        (QStringList{QStringLiteral("Zero KB"), QStringLiteral("12000×9000")}));
}

TEST(FileAttachmentText, OnlyAnExactImagePrefixGivesThePhotoSymbol)
{
    // The prefix match is case-sensitive, so IMAGE/PNG falls back to doc just as a missing type
    // does.
    const struct
    {
        std::optional<QString> mime;
        const char *symbol;
    } cases[] = {
        {QStringLiteral("image/png"), "photo"},
        {QStringLiteral("image/heic"), "photo"},
        {QStringLiteral("application/pdf"), "doc"},
        {QStringLiteral("IMAGE/PNG"), "doc"},
        {std::nullopt, "doc"},
    };
    for (const auto &example : cases) {
        const FileAttachmentDetail attachment{.id = QStringLiteral("f"),
            .name = QStringLiteral("n"),
            .mimeType = example.mime};
        EXPECT_EQ(fileAttachmentSymbolName(attachment), QLatin1StringView(example.symbol))
            << example.mime.value_or(QStringLiteral("<none>")).toStdString();
    }
}

} // namespace
} // namespace quorell
