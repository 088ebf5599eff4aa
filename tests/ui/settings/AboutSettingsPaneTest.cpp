// The About pane over Info keys of a test's own: the build rows, the dev
// slot, the legal page pushed at once and the typography credits with the
// licence read from a resource folder.

#include "tests/support/FakeInfoDictionary.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/NamedSheets.h"
#include "tests/ui/SavedGrab.h"
#include "ui/settings/AboutSettingsPane.h"
#include "ui/settings/TypographyCreditsView.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::aboutsettingspanetest {
namespace {

// Checks the About pane from its build rows to the licence text, with the Info values, legal pages
// and resource folder supplied by each test. Rows and buttons are found by object name, and the
// pushed page is read afresh through currentPage after each click, since a click may replace it.
// The licence tests write files into a temporary folder with this helper, which creates the parent
// folder and replaces earlier content, so one path can be rewritten from step to step. The file is
// closed when the helper returns, before a loader reads it. A failed open ends the helper but not
// the test that called it.
void aboutWriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing row and a row with an empty value both give an empty string, so a test that cares
// about the difference has to look for the row itself.
QString aboutRowValue(const QWidget &pane, const QString &name)
{
    const auto *value = pane.findChild<QLabel *>(name + u".value"_s);
    return value ? value->text() : QString();
}

TEST(AboutSettingsPaneTest, TheBuildRowsAndTheDevSlot)
{
    // The slot is shown as a number, not as typed: "+3" appears as "3", while "abc" and an empty
    // value leave the row out altogether.
    const struct
    {
        QString slot;
        std::optional<QString> shownSlot;
    } cases[] = {{QString(), std::nullopt}, {u"7"_s, u"7"_s}, {u"abc"_s, std::nullopt}, {u"+3"_s, u"3"_s}};
    for (const auto &c : cases) {
        test::FakeInfoDictionary info;
        info.set(InfoKey::devSlot, c.slot);
        info.setVersion(u"2.4.0"_s);
        // An empty build number must read "Unknown" instead of leaving a blank row.
        info.setBuildNumber(QString());
        AboutSettingsPane pane({.info = info, .makeLegalPage = test::namedLegalPages(), .resourceFolder = {}},
            std::nullopt);
        EXPECT_EQ(aboutRowValue(pane, u"about.version"_s), u"2.4.0"_s);
        EXPECT_EQ(aboutRowValue(pane, u"about.build"_s), u"Unknown"_s);
        // Presence is checked on the row widget because aboutRowValue cannot tell an absent row
        // from an empty one.
        const bool hasSlot = pane.findChild<QWidget *>(u"about.devSlot"_s) != nullptr;
        EXPECT_EQ(hasSlot, c.shownSlot.has_value()) << c.slot.toStdString();
        if (c.shownSlot) {
            EXPECT_EQ(aboutRowValue(pane, u"about.devSlot"_s), *c.shownSlot);
            bool hintShown = false;
            // Matched by its beginning, so the rest of the hint can be reworded without touching
            // this test.
            for (const QLabel *label : pane.findChildren<QLabel *>())
                hintShown = hintShown || label->text().startsWith(u"In dev slot "_s + *c.shownSlot);
            EXPECT_TRUE(hintShown);
        }
    }
}

TEST(AboutSettingsPaneTest, ALegalRequestPushesItsPageOnceAndDoneReturns)
{
    test::AppTheme theme;
    test::FakeInfoDictionary info;
    // The page is requested in the constructor, so it must already be on top without a click or a
    // pass of the event loop.
    AboutSettingsPane pane({.info = info, .makeLegalPage = test::namedLegalPages(), .resourceFolder = {}},
        LegalPage::privacy);
    pane.resize(520, 480);
    pane.show();
    QWidget *top = pane.currentPage();
    ASSERT_EQ(top->objectName(), u"about.pushed"_s);
    EXPECT_EQ(top->findChild<QLabel *>(u"about.pushedTitle"_s)->text(), u"Privacy Policy"_s);
    EXPECT_EQ(top->findChild<QWidget *>(u"LegalPageView"_s)->property("page").toString(), u"privacy"_s);
    QTest::mouseClick(top->findChild<QPushButton *>(u"about.done"_s), Qt::LeftButton);
    // Once Done has gone back, the page that was asked for is not pushed again.
    EXPECT_NE(pane.currentPage()->objectName(), u"about.pushed"_s);

    // The links, in their order, each push their page.
    QStringList links;
    for (const QPushButton *button : pane.currentPage()->findChildren<QPushButton *>())
        links.append(button->objectName());
    // Comparing the whole list also catches an extra button on the page, not just a wrong order.
    EXPECT_EQ(links, (QStringList{u"about.terms"_s, u"about.privacy"_s, u"about.typographyCredits"_s}));
    QTest::mouseClick(pane.currentPage()->findChild<QPushButton *>(u"about.typographyCredits"_s), Qt::LeftButton);
    ASSERT_TRUE(pane.currentPage()->findChild<TypographyCreditsView *>());
    EXPECT_TRUE(test::unnamedScrollStopsIn(*pane.currentPage()->findChild<TypographyCreditsView *>()).isEmpty())
        << "the licence text is named where Tab scrolls it";
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"AboutSettingsPaneCredits"_s));
}

TEST(AboutSettingsPaneTest, OnlyTermsAndPrivacyOpenALegalPage)
{
    using T = WorkspaceTabType;
    // A tab without a legal page, and no tab at all, both give no initial page, so the pane opens
    // at its top.
    const std::pair<std::optional<WorkspaceTabType>, std::optional<LegalPage>> cases[] = {
        {T::terms(), LegalPage::terms},
        {T::privacy(), LegalPage::privacy},
        {T::usage(), std::nullopt},
        {T::settings(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AboutSettingsPane::initialPageFor(c.first), c.second);
}

TEST(AboutSettingsPaneTest, TheLicenceIsReadFromFontsThenTheTopAndOnlyAsUtf8)
{
    QTemporaryDir folder;
    // With neither file present the loader returns an empty string, which is also its answer for
    // unreadable text.
    EXPECT_EQ(TypographyCreditsView::loadLicenseText(folder.path()), QString());
    aboutWriteFile(folder.filePath(u"OFL.txt"_s), "top licence");
    EXPECT_EQ(TypographyCreditsView::loadLicenseText(folder.path()), u"top licence"_s);
    // The two escaped bytes are the UTF-8 form of the middle dot. The space after them matters: a
    // hex escape takes in every hex digit that follows, so "1.1" directly behind it would change
    // the byte. With both files present, the one in Fonts wins.
    aboutWriteFile(folder.filePath(u"Fonts/OFL.txt"_s), "SIL Open Font License \xc2\xb7 1.1");
    EXPECT_EQ(TypographyCreditsView::loadLicenseText(folder.path()), u"SIL Open Font License · 1.1"_s);
    aboutWriteFile(folder.filePath(u"Fonts/OFL.txt"_s), "not \xff utf-8");
    // The top file still holds "top licence", yet the result is empty: a Fonts file that is not
    // valid UTF-8 does not fall back to it.
    EXPECT_EQ(TypographyCreditsView::loadLicenseText(folder.path()), QString());

    // Built while the Fonts file is still invalid, so the view shows the missing note and no
    // heading over an empty text.
    TypographyCreditsView missing(folder.path());
    EXPECT_TRUE(missing.findChild<QLabel *>(u"typographyCredits.missing"_s));
    EXPECT_FALSE(missing.findChild<QLabel *>(u"typographyCredits.licenseHeading"_s));
    aboutWriteFile(folder.filePath(u"Fonts/OFL.txt"_s), "Copyright 2019\nSIL OPEN FONT LICENSE Version 1.1");
    // A second view is needed to see the rewritten file, and its licence label takes the place of
    // the missing note.
    TypographyCreditsView shown(folder.path());
    const auto *text = shown.findChild<QLabel *>(u"typographyCredits.license"_s);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(shown.findChild<QLabel *>(u"typographyCredits.missing"_s));
}

} // namespace
} // namespace quorell::aboutsettingspanetest
