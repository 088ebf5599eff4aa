// The strict UUID text and new random UUIDs.

#include "base/text/UUID.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace quorell;

TEST(UUID, UuidTextIsStrict)
{
    // The all-zero row shows that the version and variant digits are not checked, only the shape.
    const char *accepted[] = {
        "123e4567-e89b-12d3-a456-426614174000",
        "123E4567-E89B-12D3-A456-426614174000",
        "123e4567-E89B-12d3-A456-426614174000",
        "00000000-0000-0000-0000-000000000000",
    };
    // The loop variable shares its name with the namespace. A name before :: is looked up among
    // namespaces and types only, so text::isUuid still resolves.
    for (const char *text : accepted) {
        SCOPED_TRACE(text);
        const QString string = QLatin1String(text);
        EXPECT_TRUE(text::isUuid(string));
        EXPECT_EQ(text::normalizedUuid(string, text::LetterCase::lower), string.toLower());
        EXPECT_EQ(text::normalizedUuid(string, text::LetterCase::upper), string.toUpper());
    }
    // Several rows keep the right length of 36, such as the shifted hyphen, the underscore and the
    // trailing space in place of a digit, so counting characters is not enough. Full-width digits
    // are digits to Unicode but not hexadecimal ones here.
    const char16_t *rejected[] = {
        u"", u"{123e4567-e89b-12d3-a456-426614174000}", u"urn:uuid:123e4567-e89b-12d3-a456-426614174000",
        u"123e4567e89b12d3a456426614174000", u"123e4567-e89b-12d3-a456-42661417400",
        u"123e4567-e89b-12d3-a456-4266141740000", u"123e4567-e89b-12d3a-456-426614174000",
        u"123e4567-e89b-12d3-a456_426614174000", u"123g4567-e89b-12d3-a456-426614174000",
        u" 123e4567-e89b-12d3-a456-426614174000", u"123e4567-e89b-12d3-a456-42661417400 ",
        u"\uFF11\uFF12\uFF13e4567-e89b-12d3-a456-426614174000", // full-width digits
    };
    for (const char16_t *text : rejected) {
        const QString string = QString::fromUtf16(text);
        SCOPED_TRACE(string.toUtf8().constData());
        EXPECT_FALSE(text::isUuid(string));
        EXPECT_EQ(text::normalizedUuid(string, text::LetterCase::lower), std::nullopt);
    }
}

TEST(UUID, NewUuidsAreRandomVersionFourInTheAskedCase)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString lower = text::newUuid(text::LetterCase::lower);
        const QString upper = text::newUuid(text::LetterCase::upper);
        for (const QString &uuid : {lower, upper}) {
            EXPECT_TRUE(text::isUuid(uuid)) << qPrintable(uuid);
            // Index 14 is the first digit of the third group (8 + 1 + 4 + 1 characters precede
            // it), where a UUID holds its version.
            EXPECT_EQ(uuid[14], u'4');
            // Lowered first, so that one UUID given in both cases would count once. 50 rounds of
            // two distinct ids make the 100 expected below.
            seen.insert(uuid.toLower());
        }
        EXPECT_EQ(lower, lower.toLower());
        EXPECT_EQ(upper, upper.toUpper());
    }
    EXPECT_EQ(seen.size(), 100);
}
