/*
 * Exercises the shared sheet frame on its own: a title, a scrolling content area and a footer with
 * Cancel and a confirm button. The frame only emits confirmed and leaves closing to its host,
 * whereas Cancel and Escape reject the surrounding dialog. The fixture counts both signals, so
 * each test can tell which path a click or key took.
 */
#include "ui/proposals/ProposalFormSheet.h"

#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The frame in a dialog of its own, as a host shows it.
class ProposalFormSheetTest : public ::testing::Test
{
protected:
    void open(const QString &title)
    {
        dialog = new QDialog;
        auto *column = new QVBoxLayout(dialog);
        column->setContentsMargins(0, 0, 0, 0);
        frame = new ProposalFormSheet(title, u8("Send"), dialog);
        column->addWidget(frame);
        QObject::connect(frame, &ProposalFormSheet::confirmed, [this] { ++confirmations; });
        QObject::connect(dialog, &QDialog::rejected, [this] { ++rejections; });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    // The frame is a child of the dialog and is destroyed with it.
    void TearDown() override { delete dialog; }

    QPushButton *button(const QString &text) const
    {
        // Compares the exact label and returns null when no button carries it, whether or not the
        // button is visible.
        for (QPushButton *candidate : frame->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    const test::AppTheme theme;
    QPointer<QDialog> dialog;
    ProposalFormSheet *frame = nullptr;
    int confirmations = 0;
    int rejections = 0;
};

TEST_F(ProposalFormSheetTest, ConfirmingOnlyTellsTheHostAndOnlyWhileItMay)
{
    open(u8("Share as Proposal"));
    EXPECT_EQ(frame->size(), ProposalFormSheet::fixedSize);
    frame->setCanConfirm(false);
    test::clickThroughWindow(*button(u8("Send")));
    // Return is tried as well as the click, since both must be blocked while confirming is off.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(confirmations, 0);

    frame->setCanConfirm(true);
    test::clickThroughWindow(*button(u8("Send")));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    // One from the click and one from Return.
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(dialog->isVisible()) << "the host decides when it closes";
    EXPECT_EQ(rejections, 0);
}

TEST_F(ProposalFormSheetTest, CancelAndEscapeCloseTheSheetEvenWhenItCannotConfirm)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        open(u8("Edit Proposal"));
        frame->setCanConfirm(false);
        if (escape)
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        else
            test::clickThroughWindow(*button(u8("Cancel")));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(rejections, 1);
        EXPECT_EQ(confirmations, 0);
        // The next pass opens a new dialog into the same pointer. After the last pass the QPointer
        // is null, so the delete in TearDown does nothing.
        delete dialog;
        // Each pass expects exactly one rejection, so the count restarts; confirmations stays at
        // zero throughout and needs no reset.
        rejections = 0;
    }
}

TEST_F(ProposalFormSheetTest, ALongTitleStaysOnOneLineAndTallContentScrollsBetweenTheBars)
{
    // Comes to 18 + 8 × 22 = 194 characters, far more than the title bar can show on one line.
    const QString title = u8("Share as Proposal ") + QString(u8("with a very long name ")).repeated(8);
    open(title);
    for (int i = 0; i < 20; ++i)
        frame->content().addWidget(new QLabel(u8("Line %1").arg(i)));
    const QPushButton *cancel = button(u8("Cancel"));

    QLabel *shownTitle = nullptr;
    // The label is found by its accessible name, which keeps the full title, because its visible
    // text is shortened with an ellipsis.
    for (QLabel *label : frame->findChildren<QLabel *>()) {
        if (label->accessibleName() == title)
            shownTitle = label;
    }
    ASSERT_TRUE(shownTitle);
    EXPECT_TRUE(shownTitle->text().endsWith(u'…')) << shownTitle->text().toStdString();
    EXPECT_LE(shownTitle->sizeHint().height(), 44);

    auto *scroll = frame->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // The scroll range is known only once the layout has taken in the added labels, so the loop
    // runs until it appears.
    ASSERT_TRUE(test::runLoopUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
    // Measured relative to the frame before scrolling, then compared after scrolling to the end: a
    // footer inside the scroll area would have moved.
    const int footerTop = cancel->mapTo(frame, QPoint()).y();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(cancel->mapTo(frame, QPoint()).y(), footerTop) << "the footer stays";
    EXPECT_EQ(frame->size(), ProposalFormSheet::fixedSize);
    test::grabAndSave(*frame, QStringLiteral("ProposalFormSheetTall"));
}

} // namespace
} // namespace quorell
