// Full case folding for case-insensitive keys.

#include "base/text/CaseFolding.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(CaseFolding, FoldsFullyAndTheSameInEveryLocale)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *folded;
    };
    const Case cases[] = {
        {u"Straße", u"strasse"}, // simple folding would keep ß
        {u"STRASSE", u"strasse"},
        {u"\u1E9E", u"ss"},                    // capital sharp s
        {u"\u0130stanbul", u"i\u0307stanbul"}, // no Turkish rule
        {u"I", u"i"},
        {u"\uFB01le", u"file"}, // ligature
        {u"\u0149", u"\u02BCn"},
        {u"\u0390", u"\u03B9\u0308\u0301"}, // expands to three
        {u"ΣΑΣ ς", u"σασ σ"},
        {u"\u01C4", u"\u01C6"},
        {u"\U00010400x", u"\U00010428x"}, // outside the BMP
        {u"\U0001F600 \u00E9", u"\U0001F600 \u00E9"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().constData());
        EXPECT_EQ(text::caseFolded(text), QString::fromUtf16(c.folded));
    }
    EXPECT_EQ(text::caseFolded(u"MASSE"), text::caseFolded(u"Maße"));
}
