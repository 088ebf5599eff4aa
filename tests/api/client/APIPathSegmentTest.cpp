// A path segment that keeps letters of any script: what is kept, what is
// encoded, and the ids refused rather than sent.

#include "api/client/APIPath.h"

#include "api/client/APIError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(APIPath, SegmentsKeepLettersMarksAndDigitsOfAnyScriptAndAreRefusedRatherThanRaw)
{
    // Letters, combining marks and digits stay as they are in any script, as U+0301 and U+0663
    // show. Anything else outside "-._~" is encoded byte by byte in UTF-8, so the single emoji
    // U+1F600 becomes four escapes, %F0%9F%98%80.
    const struct
    {
        QString text;
        const char *encoded;
    } cases[] = {
        {u8("0F8E2C1A-4b6d-4e3f-9a7b-1c2d3e4f5a6b"), "0F8E2C1A-4b6d-4e3f-9a7b-1c2d3e4f5a6b"},
        {u8("a/b c"), "a%2Fb%20c"},
        {u8("?#%&+="), "%3F%23%25%26%2B%3D"},
        {u8("-._~"), "-._~"},
        {u8("Az09-._~"), "Az09-._~"},
        {u8("a?b#c%d"), "a%3Fb%23c%25d"},
        {u8("caf\u00E9"), "caf\u00E9"},
        {u8("e\u0301"), "e\u0301"},
        {u8("\u65E5\u672C\u0663"), "\u65E5\u672C\u0663"},
        {u8("\U0001F600"), "%F0%9F%98%80"},
        {u8("..."), "..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(apiPathSegment(c.text), u8(c.encoded)) << qPrintable(c.text);

    // Half a surrogate pair has no valid UTF-8 form to encode. "." and ".." are refused too,
    // because URL resolution treats them as steps in the path; "..." has no such meaning and
    // passes above.
    const QString loneHighSurrogate = QString(QChar(0xD800)) + u8("x");
    const QString loneLowSurrogate = u8("x") + QChar(0xDC00);
    for (const QString &refused : {QString(), u8("."), u8(".."), loneHighSurrogate, loneLowSurrogate}) {
        try {
            apiPathSegment(refused);
            ADD_FAILURE() << "accepted " << qPrintable(refused);
        } catch (const APIError &error) {
            // ASSERT leaves the test on a null result, which keeps the next line from
            // dereferencing it.
            ASSERT_NE(error.caseAs<apierror::InvalidPathSegment>(), nullptr);
            EXPECT_EQ(error.caseAs<apierror::InvalidPathSegment>()->segment, refused);
        }
    }
}
