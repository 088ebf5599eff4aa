#include "models/assets/SanitizedAssetFileName.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(SanitizedAssetFileName, KeepsOnlyASafeLastPiece)
{
    const struct
    {
        QString given;
        QString expected;
    } cases[] = {
        {u"report.pdf"_qs, u"report.pdf"_qs},
        {u"drafts/2024/report.pdf"_qs, u"report.pdf"_qs},
        {u"C:\\Users\\me\\deck.pptx"_qs, u"deck.pptx"_qs},
        {u"a\\b/c\\d.txt"_qs, u"d.txt"_qs},
        {u"folder/"_qs, u"Asset"_qs},
        {u"folder\\"_qs, u"Asset"_qs},
        {u""_qs, u"Asset"_qs},
        {u"   "_qs, u"Asset"_qs},
        {u"."_qs, u"Asset"_qs},
        {u".."_qs, u"Asset"_qs},
        {u"up/.."_qs, u"Asset"_qs},
        {u"  ..  "_qs, u"Asset"_qs},
        {u"..."_qs, u"..."_qs},
        {u".env"_qs, u".env"_qs},
        {u"  notes final.txt  "_qs, u"notes final.txt"_qs},
        {QString::fromUtf16(u"a\u0000b\tc\u200Bd\u202Ee.txt", 14), u"abcde.txt"_qs},
        {QString::fromUtf16(u"\u200B\u202E\t"), u"Asset"_qs},
        // Line breaks inside go with the controls, then the ends are trimmed.
        {u"\u2003 x\ny \u3000"_qs, u"xy"_qs},
        {u"Plan: 🚀 Übersicht 計画.key"_qs, u"Plan: 🚀 Übersicht 計画.key"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sanitizedAssetFileName(c.given), c.expected) << c.given.toStdString();
}

TEST(SanitizedAssetFileName, ANameTooLongForAFileSystemIsCutOnACharacterKeepingItsExtension)
{
    const QString longName = QString(300, u'é') + u".pdf"_qs;
    const QString cut = sanitizedAssetFileName(longName);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(u".pdf"_qs));
    EXPECT_EQ(cut, QString(125, u'é') + u".pdf"_qs);

    // A flag of two scalars, eight bytes, is kept whole or left out, never split.
    const QString flag = u"🇩🇪"_qs;
    const QString flagCut = sanitizedAssetFileName(flag.repeated(40) + u".png"_qs);
    EXPECT_EQ(flagCut, flag.repeated(251 / 8) + u".png"_qs);

    // No extension worth keeping: the name alone is cut.
    EXPECT_EQ(sanitizedAssetFileName(QString(400, u'a')), QString(255, u'a'));
    EXPECT_EQ(sanitizedAssetFileName(u"x."_qs + QString(300, u'b')), u"x."_qs + QString(253, u'b'));
    // What fits stays as it is.
    EXPECT_EQ(sanitizedAssetFileName(QString(251, u'a') + u".pdf"_qs), QString(251, u'a') + u".pdf"_qs);
}
