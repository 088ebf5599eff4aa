/*
 * Checks the attachment card and the list that stacks such cards, as real widgets in a shown
 * window, by finding their children and comparing text, fonts and positions. The fixture's window
 * gives the view an exact width, so the geometry checks can use fixed pixel values. Children are
 * looked up by object name, which makes those names part of what the tests rely on. Several tests
 * also save a picture of the window after their checks.
 */
#include "ui/composer/AttachmentsListView.h"
#include "ui/composer/FileAttachmentView.h"

#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/Typography.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Leaves the pixel size and URL empty, so a card built from it shows at most a size and a MIME
// type until the test fills in more.
FileAttachmentDetail fileAttachmentSample(const QString &id, const QString &name, std::optional<QString> mime,
    std::optional<qint64> size = std::nullopt)
{
    return FileAttachmentDetail{.id = id,
        .name = name,
        .mimeType = std::move(mime),
        .sizeBytes = size,
        .width = std::nullopt,
        .height = std::nullopt,
        .url = std::nullopt};
}

// Content laid out at a fixed width in a shown window.
class FileAttachmentViewTest : public ::testing::Test
{
protected:
    // The window is 16 wider than asked because the layout keeps 8 on either side, so a width of
    // 320 gives a window of 336 and a view of exactly 320. Call it once per test: a QWidget holds
    // only one layout. The layout makes the view a child of the window, which then deletes it.
    template <typename View>
    View &place(View *view, int width = 320)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(view);
        layout->addStretch(1);
        window.resize(width + 16, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *view;
    }

    QWidget window;
};

TEST_F(FileAttachmentViewTest, TheCardFillsItsWidthWithTitleAndDetailsAtTheLeadingEdge)
{
    FileAttachmentDetail attachment = fileAttachmentSample(QStringLiteral("f1"), QStringLiteral("report.pdf"),
        QStringLiteral("application/pdf"), 1'234'567);
    // A pixel size on a PDF is shown as a detail item but does not change the symbol, which
    // follows the MIME type alone.
    attachment.width = 1920;
    attachment.height = 1080;
    auto &card = place(new FileAttachmentView(attachment, false));
    EXPECT_EQ(card.width(), 320);
    const auto *symbol = card.findChild<SymbolMark *>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->symbol(), QStringLiteral("doc"));
    EXPECT_EQ(symbol->x(), 8);
    const auto *title = card.findChild<OneLineText *>(QStringLiteral("title"));
    EXPECT_EQ(title->text(), QStringLiteral("report.pdf"));
    // QRect::right() is the last pixel inside the rectangle, x + width - 1. The added 1 gives the
    // outer edge, and the 8 is the gap between symbol and title; the same sum is used for the
    // other gaps below.
    EXPECT_EQ(title->x(), symbol->geometry().right() + 1 + 8);
    EXPECT_EQ(title->font().pixelSize(), 13);
    const QList<OneLineText *> items = card.findChildren<OneLineText *>(QStringLiteral("detailItem"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("1.2 MB"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("1920×1080"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("application/pdf"));
    EXPECT_EQ(items[1]->x(), items[0]->geometry().right() + 1 + 6);
    EXPECT_EQ(items[0]->font().pixelSize(), 11);
    test::grabAndSave(window, QStringLiteral("FileAttachmentView"));
}

// The card's type is the system font's, not the typography the person chose.
TEST_F(FileAttachmentViewTest, TheCardKeepsTheSystemFontUnderAnotherTypography)
{
    const QString systemFamily =
        typographyFont(TypographyVariant::system, TextStyle::body, std::nullopt, FontWeight::medium).family();
    test::FakeUserDefaults defaults;
    TypographyManager typography(defaults, QString());
    typography.setVariant(TypographyVariant::readingSerif);
    FileAttachmentView *card = nullptr;
    // The host builds its content through this callback, so the card's address is only known once
    // it has run; the captured pointer brings it out for the checks.
    place(new TypographyKeyedHost(typography, [&card](QWidget *parent) {
        return card = new FileAttachmentView(fileAttachmentSample(QStringLiteral("f3"), QStringLiteral("a.pdf"),
                                                 QStringLiteral("application/pdf"), 10),
                   false, parent);
    }));
    ASSERT_NE(card, nullptr);
    // Shows first that the chosen typography really yields another family at this card. If both
    // were the same, the two checks below would pass without proving anything.
    ASSERT_NE(appBody(card).family(), systemFamily);
    EXPECT_EQ(card->findChild<OneLineText *>(QStringLiteral("title"))->font().family(), systemFamily);
    EXPECT_EQ(card->findChild<OneLineText *>(QStringLiteral("detailItem"))->font().family(), systemFamily);
}

TEST_F(FileAttachmentViewTest, CompactShrinksTheTypeOnlyAndALongNameStaysOnOneLine)
{
    const QString longName = QStringLiteral("a-very-long-file-name-that-cannot-fit-into-the-card-at-all-ever.txt");
    auto &card =
        place(new FileAttachmentView(fileAttachmentSample(QStringLiteral("f2"), longName, std::nullopt), true), 200);
    const auto *title = card.findChild<OneLineText *>(QStringLiteral("title"));
    EXPECT_EQ(title->font().pixelSize(), 12);
    // In a card 200 wide the title must end by 192, keeping the trailing inset of 8. Its height
    // equal to the minimum hint shows that the name was not wrapped onto a second line.
    EXPECT_LE(title->geometry().right(), card.width() - 8);
    EXPECT_EQ(title->height(), title->minimumSizeHint().height());
    // No detail data: the title alone over an empty line.
    EXPECT_TRUE(card.findChildren<OneLineText *>(QStringLiteral("detailItem")).isEmpty());
    EXPECT_EQ(card.accessibleName(), longName);
    test::grabAndSave(window, QStringLiteral("FileAttachmentViewCompact"));
}

TEST_F(FileAttachmentViewTest, RemoveButtonsHandTheirIdToTheCallbackOnlyWhenShown)
{
    const QList<FileAttachmentDetail> attachments{
        fileAttachmentSample(QStringLiteral("a1"), QStringLiteral("photo.png"), QStringLiteral("image/png"), 5000),
        fileAttachmentSample(QStringLiteral("a2"), QStringLiteral("<b>notes</b>.txt"), QStringLiteral("text/plain")),
    };
    QStringList removed;
    auto &list = place(new AttachmentsListView(
        attachments, true, [&removed](const QString &id) { removed.append(id); }, true));
    auto *second = list.findChild<PlainSymbolButton *>(QStringLiteral("attachment-remove-a2"));
    ASSERT_NE(second, nullptr);
    // The accessible name carries the raw file name, while the tooltip needs it escaped: Qt
    // tooltips render text that looks like HTML as rich text, so an unescaped name would appear in
    // bold.
    EXPECT_EQ(second->accessibleName(), QStringLiteral("Remove <b>notes</b>.txt"));
    // The name is outside text: the tooltip shows it as written.
    EXPECT_TRUE(second->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    const QList<FileAttachmentView *> cards = list.findChildren<FileAttachmentView *>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(second->x(), cards[1]->geometry().right() + 1 + 8);
    EXPECT_EQ(cards[1]->y(), cards[0]->geometry().bottom() + 1 + 8);
    // The second button is clicked first so that the order a2, a1 can only come from the ids the
    // buttons carry, not from their place in the list.
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseClick(list.findChild<PlainSymbolButton *>(QStringLiteral("attachment-remove-a1")), Qt::LeftButton);
    EXPECT_EQ(removed, (QStringList{QStringLiteral("a2"), QStringLiteral("a1")}));
    test::grabAndSave(window, QStringLiteral("AttachmentsListView"));

    // Without a callback the button is there and does nothing; switched off
    // there is none, whatever the callback.
    AttachmentsListView silent(attachments, false, {}, true);
    auto *button = silent.findChild<PlainSymbolButton *>(QStringLiteral("attachment-remove-a1"));
    ASSERT_NE(button, nullptr);
    button->click();
    AttachmentsListView hidden(
        attachments, false, [&removed](const QString &id) { removed.append(id); }, false);
    EXPECT_TRUE(hidden.findChildren<PlainSymbolButton *>().isEmpty());
    // Still the two clicks made above: neither the button without a callback nor the list without
    // buttons added an id.
    EXPECT_EQ(removed.size(), 2);
    EXPECT_TRUE(AttachmentsListView({}, false, {}, true).findChildren<FileAttachmentView *>().isEmpty());
}

} // namespace
} // namespace quorell
