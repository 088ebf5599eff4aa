/*
 * Checks which ending a downloaded copy gets: the listed name's own extension if it is one to ten
 * ASCII letters or digits, else the one known for the MIME type, else none.
 */
#include "services/assets/thumbnails/AssetDownloadCopySuffix.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(AssetDownloadCopySuffix, OnlyAShortWordOfLettersAndDigitsReachesThePath)
{
    // The extension is taken from the last path component, so "dir.d/file" has none, and a leading
    // dot as in ".hidden" does not start one. Letter case is kept. Of the MIME type, spaces around
    // it and parameters after the semicolon are ignored.
    const struct
    {
        QString fileName;
        QString mimeType;
        QString suffix;
    } cases[] = {
        {QStringLiteral("plan.png"), QStringLiteral("text/plain"), QStringLiteral("png")},
        {QStringLiteral("archive.tar.GZ"), QString(), QStringLiteral("GZ")},
        {QStringLiteral("ten.abcdefghij"), QString(), QStringLiteral("abcdefghij")},
        // Too long, or not plain letters and digits: the MIME type's extension, else none.
        {QStringLiteral("eleven.abcdefghijk"), QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("x.p\u00e9g"), QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("x.png/../../y"), QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("../../etc/passwd"), QString(), QString()},
        {QStringLiteral("a.b c"), QString(), QString()},
        {QStringLiteral("x."), QString(), QString()},
        {QStringLiteral(".hidden"), QString(), QString()},
        {QStringLiteral("dir.d/file"), QString(), QString()},
        {QStringLiteral("dir/file.md"), QString(), QStringLiteral("md")},
        {QStringLiteral("notes"), QStringLiteral("image/png; charset=binary"), QStringLiteral("png")},
        {QStringLiteral("notes"), QStringLiteral(" application/pdf "), QStringLiteral("pdf")},
        {QStringLiteral("notes"), QStringLiteral("application/x-nothing-maps-this"), QString()},
        {QStringLiteral("notes"), QString(), QString()},
    };
    for (const auto &c : cases) {
        // Shows both inputs, since several cases share the name "notes" and differ only in the
        // MIME type.
        SCOPED_TRACE((c.fileName + QStringLiteral(" ") + c.mimeType).toStdString());
        EXPECT_EQ(downloadCopySuffix(c.fileName, c.mimeType), c.suffix);
    }
}
