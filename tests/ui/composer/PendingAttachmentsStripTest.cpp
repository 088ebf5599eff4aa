/*
 * Shows a PendingAttachmentsStrip in real windows and checks its cards by their geometry, their
 * pixels and the clicks they take. The strip draws the list it is given through setInputs and
 * reports a removal through onRemove; the list changes only when the owner calls setInputs again.
 * Layout needs a round of events, so tests pump them after new inputs before they measure. The
 * cases cover a strip too narrow for its cards, a strip in a panel, and one that goes from empty
 * to filled and back.
 */
#include "ui/composer/PendingAttachmentsStrip.h"

#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/composer/AttachmentsListView.h"
#include "ui/composer/FileAttachmentView.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

FileAttachmentDetail pendingSample(const QString &id, const QString &name, const char *mime, qint64 size)
{
    return FileAttachmentDetail{.id = id, .name = name, .mimeType = QString::fromLatin1(mime), .sizeBytes = size};
}

class PendingAttachmentsStripTest : public ::testing::Test
{
protected:
    // The window is exposed while the strip is still empty, so a test starts from a strip that has
    // been laid out without cards.
    PendingAttachmentsStripTest()
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(strip);
        column->addStretch(1);
        window.setAutoFillBackground(true);
        // Margins of 12 on both sides leave 596 for the strip. Three cards of 240 with two gaps of
        // 8 need 736, which makes the strip scroll.
        window.resize(620, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The owner here only notes the removed id and gives no new list, so a click alone must leave
    // the cards as they are.
    void show(QList<FileAttachmentDetail> attachments)
    {
        strip->setInputs(
            {.attachments = std::move(attachments), .onRemove = [this](const QString &id) { removed << id; }});
        test::pumpEvents();
    }

    // Gives the cards from left to right. They are sorted by position because findChildren follows
    // the order of the children, which need not be that of the layout.
    QList<AttachmentsListView *> cards() const
    {
        QList<AttachmentsListView *> shown;
        for (AttachmentsListView *card : strip->findChildren<AttachmentsListView *>()) {
            // Asks about visibility within the strip, so cards left in a strip that is itself
            // hidden would still be found. An empty result means the cards are gone and not just
            // covered by that.
            if (card->isVisibleTo(strip))
                shown.append(card);
        }
        std::sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        return shown;
    }

    test::AppTheme appTheme;
    QWidget window;
    // Declared after `window`, which has to exist to be its parent. The window deletes the strip,
    // so the fixture does not.
    PendingAttachmentsStrip *strip = new PendingAttachmentsStrip(&window);
    QStringList removed;
};

TEST_F(PendingAttachmentsStripTest, OneCompactRemovableCardPerAttachmentInOrder)
{
    EXPECT_FALSE(strip->isVisibleTo(&window)) << "nothing pending";
    const QList<FileAttachmentDetail> pending{pendingSample(QStringLiteral("a1"),
                                                  QStringLiteral("Quarterly report with a long name.pdf"),
                                                  "application/pdf", 1'234'567),
        pendingSample(QStringLiteral("a2"), QStringLiteral("screenshot.png"), "image/png", 48'000),
        pendingSample(QStringLiteral("a3"), QStringLiteral("notes.md"), "text/markdown", 900)};
    show(pending);
    ASSERT_TRUE(strip->isVisibleTo(&window));

    const QList<AttachmentsListView *> shown = cards();
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->property("attachmentId").toString(), pending[i].id);
        EXPECT_EQ(shown[i]->width(), PendingAttachmentsStrip::cardWidth);
        EXPECT_TRUE(shown[i]->findChild<FileAttachmentView *>()->isCompact());
        if (i > 0) {
            // right() is the last column inside the card, hence the 1: a card at 0 with a width of
            // 240 ends at 239, and the next starts at 239 + 1 + 8 = 248.
            EXPECT_EQ(shown[i]->x(), shown[i - 1]->geometry().right() + 1 + 8);
        }
    }
    // Three cards overflow the strip: it scrolls sideways and keeps the
    // cards whole.
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    // The scroll bar must not take its height from the cards.
    EXPECT_GE(strip->viewport()->height(), shown[0]->height());
    test::grabAndSave(window, QStringLiteral("PendingAttachmentsStrip"));

    // The same list keeps its cards; removal goes to the owner only.
    show(pending);
    // Compares pointers, so the same widgets have to be kept; equal cards built anew would fail.
    EXPECT_EQ(cards(), shown);
    QTest::mouseClick(strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-a2")), Qt::LeftButton);
    EXPECT_EQ(removed, QStringList{QStringLiteral("a2")});
    EXPECT_EQ(cards().size(), 3) << "the strip never changes its own list";

    // The owner's new list, from inside the remove button's click.
    strip->setInputs({.attachments = {pending[0], pending[2]}, .onRemove = [this](const QString &id) {
                          // The id is noted before the nested setInputs, which replaces this
                          // callback and removes the card it was called for. Nothing of either is
                          // used after that call.
                          removed << id;
                          // The strip is emptied while the button's click is still being handled,
                          // so it has to bear losing the button that sent it.
                          strip->setInputs({.attachments = {}, .onRemove = {}});
                      }});
    test::pumpEvents();
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards()[1]->property("attachmentId").toString(), QStringLiteral("a3"));
    QTest::mouseClick(strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-a3")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_EQ(removed.last(), QStringLiteral("a3"));
    EXPECT_FALSE(strip->isVisibleTo(&window));
    EXPECT_TRUE(cards().isEmpty());
}

// In the composer's card, each remove button lies inside its card's 240
// wide frame, in view and clickable to its edges, and nothing but the
// cards is drawn on the composer's surface.
TEST(PendingAttachmentsStrip, RemoveButtonsLieInsideTheirCardsOnTheComposersSurface)
{
    QWidget window;
    window.setPalette(stoneWidgetPalette(ColorScheme::light));
    auto *column = new QVBoxLayout(&window);
    auto *strip = new PendingAttachmentsStrip;
    auto *card = new Panel(strip, 6, 12);
    column->addWidget(card);
    column->addStretch(1);
    QStringList removed;
    strip->setInputs(
        {.attachments = {pendingSample(QStringLiteral("a1"), QStringLiteral("offsite-plan.png"), "image/png", 107),
             pendingSample(QStringLiteral("a2"), QStringLiteral("notes.md"), "text/markdown", 900)},
            .onRemove = [&removed](const QString &id) { removed << id; }});
    window.resize(620, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::pumpEvents();
    // Grabbed after the events, so the pixels match the geometry read below. Points in window
    // coordinates are used directly as pixel positions.
    const QImage image = test::grabAndSave(window, QStringLiteral("PendingAttachmentsStrip-in-composer"));

    const QColor surface = stoneColor(StoneColor::surface, ColorScheme::light);
    // This and the rectangles below are mapped to the window, because the button, its card and the
    // viewport have different origins of their own.
    const QRect viewport(strip->viewport()->mapTo(&window, QPoint()), strip->viewport()->size());
    for (const QString &id : {QStringLiteral("a1"), QStringLiteral("a2")}) {
        SCOPED_TRACE(id.toStdString());
        auto *button = strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-") + id);
        ASSERT_TRUE(button);
        const auto *list = qobject_cast<const AttachmentsListView *>(button->parentWidget());
        ASSERT_TRUE(list);
        const QRect frame(list->mapTo(&window, QPoint()), list->size());
        const QRect area(button->mapTo(&window, QPoint()), button->size());
        EXPECT_TRUE(frame.contains(area)) << "inside its card";
        EXPECT_TRUE(viewport.contains(area)) << "in view";
        // childAt gives the topmost widget at a point. The four corners are tried as well as the
        // centre, since a clipped or covered edge would not show there.
        for (const QPoint point :
            {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(), area.center()})
            EXPECT_EQ(window.childAt(point), button) << point.x() << "," << point.y();
        // Right of the button, in the gap before the next card.
        const QPoint beside(frame.right() + 4, area.center().y());
        // For a card that starts at 0 this is column 239 + 4 = 243, in the middle of the gap from
        // 240 to 247.
        EXPECT_TRUE(test::nearColor(image.pixelColor(beside), surface))
            << image.pixelColor(beside).name().toStdString();
        EXPECT_TRUE(test::nearColor(image.pixelColor(area.left() - 4, area.center().y()), surface));
    }
    auto *second = strip->findChild<QAbstractButton *>(QStringLiteral("attachment-remove-a2"));
    // The click goes to the window, so Qt has to find the button under the point itself. A click
    // sent to the button would reach it even if something lay on top.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, second->mapTo(&window, second->rect().center()));
    EXPECT_EQ(removed, QStringList{QStringLiteral("a2")});
}

// An empty strip is hidden and keeps a sound height, from its first layout
// to the last card taken away.
TEST(PendingAttachmentsStrip, AnEmptyStripIsHiddenNeverGivenANegativeHeight)
{
    // Starts before the window is made, so that it also catches what the first layout logs.
    const test::LogCapture log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *strip = new PendingAttachmentsStrip(&window);
    column->addWidget(strip);
    window.resize(400, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    strip->setInputs({});
    // The new size forces another layout while there is no card to take a height from.
    window.resize(420, 140);
    test::pumpEvents();
    EXPECT_FALSE(strip->isVisibleTo(&window));
    EXPECT_GE(strip->minimumHeight(), 0);

    strip->setInputs(
        {.attachments = {pendingSample(QStringLiteral("a1"), QStringLiteral("notes.md"), "text/markdown", 900)}});
    test::pumpEvents();
    ASSERT_TRUE(strip->isVisibleTo(&window));
    const int cardsHeight = strip->height();
    EXPECT_GT(cardsHeight, 0);
    strip->setInputs({});
    test::pumpEvents();
    EXPECT_FALSE(strip->isVisibleTo(&window));
    // The minimum height stays that of the last cards, so the strip disappears by being hidden and
    // no height is worked out from an empty list.
    EXPECT_EQ(strip->minimumHeight(), cardsHeight) << "hidden, not shrunk";
    // Qt logs this text when a widget is given a negative minimum or maximum size, which the
    // height checks above could miss if the value was put right afterwards.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Negative sizes")).isEmpty())
        << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace quorell
