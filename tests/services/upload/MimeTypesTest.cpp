/*
 * Checks mimeTypeForFileExtension() against a table that pairs each extension with the exact type
 * it must give. The extension is matched whole and without regard to case, and one that is not
 * listed falls back to application/octet-stream.
 */
#include "services/upload/MimeTypes.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(MimeTypes, ByExtensionInAnyCase)
{
    const struct
    {
        const char *extension;
        const char *mimeType;
    } cases[] = {
        {"png", "image/png"},
        {"PNG", "image/png"},
        {"jpg", "image/jpeg"},
        {"JPeG", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"heic", "image/heic"},
        {"HEIF", "image/heif"},
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"md", "text/markdown"},
        {"json", "application/json"},
        {"xml", "application/xml"},
        {"m4a", "audio/mp4"},
        {"aac", "audio/aac"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"caf", "audio/x-caf"},
        // Not listed: a leading dot, a whole file name, padding, nothing at all.
        {"", "application/octet-stream"},
        {".png", "application/octet-stream"},
        {"a.png", "application/octet-stream"},
        {"png ", "application/octet-stream"},
        {"tar.gz", "application/octet-stream"},
        {"svg", "application/octet-stream"},
    };
    // The extension is printed with a failure because the rows share one expectation, and EXPECT
    // lets the remaining rows run after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(mimeTypeForFileExtension(QString::fromUtf8(c.extension)), QString::fromUtf8(c.mimeType))
            << c.extension;
}
