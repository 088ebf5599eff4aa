/*
 * Checks the encryption step as a widget on its own: its acknowledgement, its Continue button, its
 * privacy sheet and its layout at several window sizes. The acknowledgement lives in the fixture
 * and reaches the view through a binding, so a click travels from the checkbox or its text into
 * the fixture, and the view reads the value back from there. Continue only raises a counter. Each
 * test calls show() first, because the other helpers search the view that it creates.
 */
#include "ui/signin/EncryptionStepView.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/NamedSheets.h"
#include "ui/design/ThemeApplier.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

class EncryptionStepViewTest : public ::testing::Test
{
protected:
    // Builds a new view at the given size and lets the layout settle before returning, so
    // positions can be measured straight away.
    EncryptionStepView &show(QSize size)
    {
        view = std::make_unique<EncryptionStepView>(
            Binding<bool>{.get = [this] { return accepted; },
                .set =
                    [this](const bool &value) {
                        // The value is stored for the getter and also logged, which lets a test
                        // tell an unneeded write from no write at all, even if the value ends up
                        // the same.
                        accepted = value;
                        writes.append(value);
                    }},
            [this] { ++continues; }, test::namedLegalPages());
        // The view has no themed parent here, so it gets the light palette and fills its own
        // background for the saved images.
        view->setPalette(stoneWidgetPalette(ColorScheme::light));
        view->setAutoFillBackground(true);
        view->resize(size);
        view->show();
        test::pumpEvents();
        return *view;
    }

    template <typename T>
    T *child(const char *name) const
    {
        return view->findChild<T *>(QString::fromLatin1(name));
    }
    QAbstractButton *continueButton() const { return child<QAbstractButton>("encryptionContinue"); }

    bool accepted = false;
    QList<bool> writes;
    int continues = 0;
    // Declared last so that it is destroyed first, since its callbacks use the members above.
    std::unique_ptr<EncryptionStepView> view;
};

TEST_F(EncryptionStepViewTest, ContinueWaitsForTheAcknowledgementWhichTheWrappedTextTogglesToo)
{
    show(QSize(720, 760));
    test::grabAndSave(*view, u"EncryptionStep"_s);
    ASSERT_TRUE(continueButton());
    EXPECT_FALSE(continueButton()->isEnabled());
    // A click on the disabled button must not get through, so the counter stays at 0.
    QTest::mouseClick(continueButton(), Qt::LeftButton);
    EXPECT_EQ(continues, 0);

    QList<QLabel *> facts = view->findChildren<QLabel *>(u"encryptionFact"_s);
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[0]->text(), EncryptionStepView::encryptionFacts()[0]);
    EXPECT_EQ(facts[3]->textFormat(), Qt::PlainText);
    // The key stays in this computer's keyring; nothing syncs it.
    EXPECT_EQ(facts[1]->text(),
        u"Your encryption key is made on this computer and kept in its desktop keyring (Secret Service). To use the "
        u"same account on another device, export the key with File \u2192 Export Encryption Key\u2026 and import it "
        u"there."_s);

    // The acknowledgement's text is a label beside the box; a click on it toggles.
    auto *box = child<QCheckBox>("encryptionAcceptance");
    QLabel *text = nullptr;
    // Keeps the last label found beside the box, which is taken to be the acknowledgement's text.
    for (QLabel *label : box->parentWidget()->findChildren<QLabel *>())
        text = label;
    ASSERT_TRUE(text);
    // The click lands near the label's top left corner, on the wrapped text and well away from the
    // box.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(continueButton()->isEnabled());
    test::grabAndSave(*view, u"EncryptionStepAccepted"_s);

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(continueButton()->isEnabled()) << "switched off again";

    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(continueButton(), Qt::LeftButton);
    EXPECT_EQ(continues, 1);
    // Three clicks gave three writes: true from the text, then false and true from the box.
    // Building the view wrote nothing, and neither did Continue.
    EXPECT_EQ(writes, (QList<bool>{true, false, true}));
}

TEST_F(EncryptionStepViewTest, ThePrivacySheetShowsThePolicyAndLeavesTheAcknowledgementAsItWas)
{
    show(QSize(720, 760));
    // The acknowledgement is switched on first so that a reset by the sheet would show up.
    QTest::mouseClick(child<QCheckBox>("encryptionAcceptance"), Qt::LeftButton);
    ASSERT_TRUE(accepted);

    QTest::mouseClick(child<QAbstractButton>("encryptionReadPrivacy"), Qt::LeftButton);
    QDialog *sheet = view->privacySheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(view->showPrivacy());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QWidget *page = sheet->findChild<QWidget *>(u"LegalPageView"_s);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("page").toString(), u"privacy"_s);
    EXPECT_FALSE(page->property("embedded").toBool()) << "a page of its own, with its Close";

    QTest::mouseClick(child<QAbstractButton>("encryptionReadPrivacy"), Qt::LeftButton);
    EXPECT_EQ(view->privacySheet(), sheet) << "one sheet at a time";

    sheet->reject();
    test::pumpEvents();
    EXPECT_FALSE(view->showPrivacy());
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(child<QCheckBox>("encryptionAcceptance")->isChecked());
    // The one write is the click at the start. Opening and closing the sheet added none, not even
    // one with the same value.
    EXPECT_EQ(writes, QList<bool>{true});
}

TEST_F(EncryptionStepViewTest, AShortWindowScrollsToContinueAtTheEndOfTheColumn)
{
    show(QSize(420, 360));
    auto *scroll = child<QScrollArea>("encryptionScroll");
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the column is taller than the window";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::pumpEvents();
    // The button's rectangle is moved into the viewport's coordinates, so contains() demands that
    // the whole button is in view and not just an edge of it.
    const QRect shown = QRect(continueButton()->mapTo(scroll->viewport(), QPoint(0, 0)), continueButton()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "Continue is reachable at the end";
    test::grabAndSave(*view, u"EncryptionStepShortWindow"_s);
}

TEST_F(EncryptionStepViewTest, ATallWindowPushesContinueToTheBottom)
{
    show(QSize(720, 1200));
    // The mapped point lies just below the button's last row, so it gives the bottom edge. With a
    // view 1200 high and a gap of 24, that is 1176.
    const int bottom = continueButton()->mapTo(view.get(), QPoint(0, continueButton()->height())).y();
    EXPECT_EQ(bottom, view->height() - 24);
    // The view is 720 wide, so the upper limit shows that the column stops growing at 480, and the
    // check below that the button still fills most of it.
    EXPECT_LE(continueButton()->width(), 480);
    EXPECT_GT(continueButton()->width(), 400) << "full width of the column";
}

} // namespace
} // namespace quorell
