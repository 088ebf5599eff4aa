/*
 * Compares the wording for saved documents with whole expected strings: the row's subtitle, the
 * section's footer and the removal question. Each case changes a few fields of one sample
 * document, so a difference in the text comes from those fields.
 */
#include "viewmodels/wyrlesettings/SavedDocumentTexts.h"

#include "tests/support/TestText.h"

#include <QtCore/QLocale>
#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Noon UTC keeps the date at January 5 in local time too, for offsets from -12 up to just under
// +12 hours, so the expected texts do not hang on the machine's time zone.
SavedDocument savedDocumentTextsSample()
{
    return SavedDocument{.id = u8("d1"),
        .provider = u8("notion"),
        .title = u8("Plan"),
        .savedAt = QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC),
        .memories = 1};
}

TEST(SavedDocumentTexts, Subtitles)
{
    struct Case
    {
        const char *name;
        QString provider;
        bool includeSubpages;
        SavedDocumentState state;
        QString expected;
    };
    // The parts keep a fixed order: count, inner pages, date, state. The provider is compared by
    // exact case, so "Notion" with a capital falls through to Google Drive.
    const QList<Case> cases{
        {"one memory is still plural", u8("notion"), false, SavedDocumentState::current,
            u8("1 memories · Saved Jan 5, 2026")},
        {"inner pages, source gone", u8("notion"), true, SavedDocumentState::sourceGone,
            u8("1 memories · With the pages inside it · Saved Jan 5, 2026 · Source no longer available in Notion")},
        {"not updating", u8("google_drive"), false, SavedDocumentState::notUpdating,
            u8("1 memories · Saved Jan 5, 2026 · No longer updating: this wyrle no longer uses it")},
        {"any other provider reads Drive", u8("Notion"), false, SavedDocumentState::sourceGone,
            u8("1 memories · Saved Jan 5, 2026 · Source no longer available in Google Drive")},
    };
    // A fixed locale, because the date's form would otherwise follow the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedDocument d = savedDocumentTextsSample();
        d.provider = c.provider;
        d.includeSubpages = c.includeSubpages;
        d.state = c.state;
        EXPECT_EQ(saveddocuments::subtitle(d, english), c.expected);
    }
}

TEST(SavedDocumentTexts, FooterAndConfirmation)
{
    const QString shortFooter = u8("Removing a document removes every memory that came from it.");
    SavedDocument plain = savedDocumentTextsSample();
    SavedDocument editable = plain;
    editable.editable = true;
    EXPECT_EQ(saveddocuments::sectionFooter({}), shortFooter);
    EXPECT_EQ(saveddocuments::sectionFooter({plain, plain}), shortFooter);
    // One editable document in the list is enough to add the second sentence; an empty list or one
    // without any keeps the short text.
    EXPECT_EQ(saveddocuments::sectionFooter({plain, editable}),
        shortFooter + u8(" Editing one of its memories in Memory changes the document too."));

    EXPECT_EQ(saveddocuments::removalTitle(plain), u8("Remove Plan from memory?"));
    // Without a document the title still has to read as a sentence, so it names none.
    EXPECT_EQ(saveddocuments::removalTitle(std::nullopt), u8("Remove this document from memory?"));
    plain.memories = 7;
    plain.provider = u8("google_drive");
    EXPECT_EQ(saveddocuments::removalMessage(plain), u8("Its 7 memories leave this wyrle. It stays in Google Drive."));
}

} // namespace
} // namespace quorell::test
