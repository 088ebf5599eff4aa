// The grouped form drawn offscreen in the app's palette: the page colour
// behind it, the rows' fill, the body font for rows that set none, and both
// following a change of appearance; footers, rows and sections that come and
// go as a form is edited.

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// The widget is rendered into a pixmap with its children, so nothing lying over it on the screen
// can change the result. The point is taken as an image pixel, which matches the widget's own
// coordinates at a device pixel ratio of 1.
QColor settingsFormPixel(QWidget &widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

} // namespace

TEST(SettingsForm, AnEmptyFormStillShowsThePageColour)
{
    // Declared before the form, so it is destroyed after it and the form never outlives the
    // palette it draws with.
    AppTheme theme;
    SettingsForm form;
    form.resize(320, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.sections().isEmpty());
    // The point lies at mid width in the lower half of the 320 by 200 form. With no section added,
    // nothing but the page can give it a colour.
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {160, 150}), theme.color(StoneColor::background)));
}

TEST(SettingsForm, RowsSitOnTheSurfaceInTheBodyFontUnlessTheySetTheirOwn)
{
    AppTheme theme;
    SettingsForm form;
    form.resize(360, 300);
    SettingsFormSection *section = form.addSection(QStringLiteral("Details"), QStringLiteral("Shown to everyone."));
    auto *plain = new QLabel(QStringLiteral("Title"));
    auto *small = new QLabel(QStringLiteral("A note"));
    // Set before the row is added: addRow has to leave this font alone while giving the body font
    // to the label above, which sets none.
    small->setFont(appFootnote(&form));
    section->addRow(plain);
    section->addRow(small);
    // A section with a title and no rows still counts, which is why two sections are expected
    // below.
    form.addSection(QStringLiteral("Empty"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ASSERT_EQ(form.sections().size(), 2);
    EXPECT_EQ(section->rowCount(), 2);
    EXPECT_EQ(plain->font().pixelSize(), appBody(&form).pixelSize());
    EXPECT_EQ(small->font().pixelSize(), appFootnote(&form).pixelSize());
    // Were the two sizes equal, the checks above could not tell a font that was kept from one that
    // was replaced.
    EXPECT_NE(appBody(&form).pixelSize(), appFootnote(&form).pixelSize());

    // Just right of the first row's text, inside the rows' box.
    const QPoint inRows = plain->mapTo(&form, QPoint(plain->width() - 2, plain->height() / 2));
    grabAndSave(form, QStringLiteral("settings-form-light"));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, inRows), theme.color(StoneColor::surface)));
    // Four pixels from the left edge and ten above the bottom of a 300 pixel high form, this point
    // falls outside the rows' box and shows the page itself.
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {4, 290}), theme.color(StoneColor::background)));

    // Events are processed so that the change reaches the widgets before the next grab. The
    // expected colours are asked of the theme again and are now the dark ones, while both points
    // are reused, so the layout must not move.
    theme.setScheme(ColorScheme::dark);
    QApplication::processEvents();
    grabAndSave(form, QStringLiteral("settings-form-dark"));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, inRows), theme.color(StoneColor::surface)));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {4, 290}), theme.color(StoneColor::background)));
}

// The footer a form changes as its person edits: absent until it has text,
// in the ink it was given, following a change of appearance.
TEST(SettingsForm, AFooterSetLaterShowsOnlyWithTextAndInItsInk)
{
    AppTheme theme;
    SettingsForm form;
    form.resize(360, 300);
    SettingsFormSection *section = form.addSection(QStringLiteral("File"));
    section->addRow(new QLabel(QStringLiteral("Choose File…")));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Direct children alone are searched: the row's label "Choose File…" lies deeper in the
    // section and must not be counted among its header and footer.
    const auto shownNotes = [section] {
        QStringList notes;
        for (const QLabel *label : section->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            // Visibility decides, not existence, so a footer label that is kept but hidden counts
            // as absent.
            if (label->isVisible())
                notes.append(label->text());
        }
        return notes;
    };
    // Finds the label by its text and gives the colour its palette holds for its foreground role.
    // With no such label the colour is invalid and equals no colour of the theme, so a missing
    // footer fails the comparison.
    const auto footerInk = [section](const QString &text) {
        for (const QLabel *label : section->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (label->text() == text)
                return label->palette().color(label->foregroundRole());
        }
        return QColor();
    };
    ASSERT_EQ(shownNotes(), QStringList{u"File"_qs}) << "only the header";
    // The height without a footer is the baseline: a footer has to raise it, and clearing the
    // footer has to bring back exactly this value.
    const int bare = section->sizeHint().height();

    section->setFooter(QStringLiteral("This file is too large."), StoneColor::error);
    EXPECT_EQ(shownNotes().size(), 2);
    EXPECT_TRUE(shownNotes().contains(u"This file is too large."_qs));
    EXPECT_GT(section->sizeHint().height(), bare);
    EXPECT_EQ(footerInk(u"This file is too large."_qs), theme.color(StoneColor::error));
    // The footer was given a named colour, not a fixed one, so after the switch it has to match
    // what the theme now gives for that name.
    theme.setScheme(ColorScheme::dark);
    QApplication::processEvents();
    EXPECT_EQ(footerInk(u"This file is too large."_qs), theme.color(StoneColor::error));

    // No ink is passed here, so the footer falls back to the tertiary text colour; the error ink
    // of the earlier call must not linger.
    section->setFooter(QStringLiteral("Up to 20 MB."));
    EXPECT_TRUE(shownNotes().contains(u"Up to 20 MB."_qs));
    EXPECT_EQ(footerInk(u"Up to 20 MB."_qs), theme.color(StoneColor::textTertiary));

    // Empty text takes the footer away together with its spacing, which the height check proves.
    section->setFooter({});
    EXPECT_EQ(shownNotes(), QStringList{u"File"_qs});
    EXPECT_EQ(section->sizeHint().height(), bare);
}

// Rows come and go as a form's state changes: a hairline shows only between
// two shown rows, a section with none shown draws no box, and a hidden
// section leaves no gap.
TEST(SettingsForm, HiddenRowsTakeTheirHairlinesAndHiddenSectionsTheirRoom)
{
    // One arrangement of four rows and the hairlines it leaves. Shown rows less one gives the
    // count, and none shown gives 0: ".xx." keeps the first and last rows, so a single line stands
    // between them.
    struct Case
    {
        const char *hidden; // one letter a row, 'x' hidden
        int hairlines;
    };
    const Case cases[] = {
        {"....", 3},
        {"x...", 2},
        {"...x", 2},
        {".xx.", 1},
        {"xxx.", 0},
        {"x.x.", 1},
        {"xxxx", 0},
    };
    AppTheme theme;
    for (const Case &shape : cases) {
        SCOPED_TRACE(shape.hidden);
        // Built anew for each case, so rows hidden in one leave nothing behind for the next.
        SettingsForm form;
        form.resize(360, 400);
        SettingsFormSection *section = form.addSection(QStringLiteral("Thread and readers"));
        QList<QLabel *> rows;
        for (int index = 0; index < 4; ++index) {
            rows.append(new QLabel(QStringLiteral("Row %1").arg(index)));
            section->addRow(rows.last());
        }
        SettingsFormSection *below = form.addSection(QStringLiteral("File"));
        below->addRow(new QLabel(QStringLiteral("Choose File…")));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Rows are hidden after the form is on screen, so the section has to follow a live change
        // and not just what it was built with.
        for (int index = 0; index < 4; ++index)
            rows[index]->setVisible(shape.hidden[index] != 'x');
        QApplication::processEvents();

        // Stays -1 when no row is shown, which selects the empty box check further down.
        int firstShownTop = -1;
        for (QLabel *row : rows) {
            if (row->isVisible() && firstShownTop < 0)
                firstShownTop = row->y();
        }
        int shownHairlines = 0;
        for (StoneHairline *hairline : section->findChildren<StoneHairline *>()) {
            if (!hairline->isVisible())
                continue;
            ++shownHairlines;
            EXPECT_GT(hairline->y(), firstShownTop) << "no rule above the first shown row";
        }
        EXPECT_EQ(shownHairlines, shape.hairlines);
        if (firstShownTop < 0) {
            // Middle of the section, two pixels above its lower edge: a box still drawn there
            // would show the surface colour in place of the page's.
            const QPoint inBox = section->mapTo(&form, QPoint(section->width() / 2, section->height() - 2));
            EXPECT_TRUE(nearColor(settingsFormPixel(form, inBox), theme.color(StoneColor::background)))
                << "no empty box";
        }
    }

    SettingsForm form;
    form.resize(360, 400);
    SettingsFormSection *progress = form.addSection();
    progress->addRow(new QLabel(QStringLiteral("Uploading…")));
    SettingsFormSection *retry = form.addSection();
    retry->addRow(new QLabel(QStringLiteral("Retry")));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Taken while both sections show. The second must land on exactly this position, so the hidden
    // one may leave neither its height nor the spacing around it.
    const int firstTop = progress->y();
    progress->hide();
    QApplication::processEvents();
    EXPECT_EQ(retry->y(), firstTop);
}

// The form only holds the page: Tab goes from row to row, never to the form.
TEST(SettingsForm, TabGoesRoundTheRowsWithoutStoppingOnTheForm)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *form = new SettingsForm(&window);
    layout->addWidget(form);
    SettingsFormSection *section = form->addSection(QStringLiteral("Details"));
    auto *first = new QPushButton(QStringLiteral("First"));
    auto *second = new QPushButton(QStringLiteral("Second"));
    section->addRow(first);
    section->addRow(second);
    window.resize(360, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // From the first button the walk may meet the second and nothing else; a form that took Tab
    // focus would turn up as one more entry.
    EXPECT_EQ(tabWalkFrom(*first), QList<QWidget *>{second});
}
