/*
 * Shows link preview cards built from hand-made data and checks their size, text, accessibility
 * strings, painted pixels and the link a click hands over. The fixture's place() puts one card
 * into a column of a chosen width, and the card's callback appends to opened, which the test reads
 * after clicking. place() installs the window's layout, so a test calls it once, before it
 * measures or grabs.
 */
#include "ui/message/LinkPreviewCard.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

SharedLinkPreview linkPreviewCardSample(bool withImage, const QString &title)
{
    auto preview = std::make_shared<LinkPreview>();
    preview->url = QUrl(u"https://www.example.com/notes?id=1"_qs);
    preview->title = title;
    preview->site = u"example.com"_qs;
    if (withImage) {
        QImage image(400, 100, QImage::Format_RGB32); // wider than the band: cropped at the sides
        // One flat colour, so the pixel read later is the same whichever part of the picture the
        // crop keeps.
        image.fill(QColor(0x36, 0x62, 0x5f));
        preview->image = image;
    }
    return preview;
}

// A card in a column of the given width, laid out and shown.
class LinkPreviewCardTest : public ::testing::Test
{
protected:
    LinkPreviewCard &place(SharedLinkPreview preview, int width)
    {
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *card = new LinkPreviewCard(std::move(preview), [this](const QUrl &url) { opened.append(url); });
        // With an alignment the layout gives the card its own size instead of stretching it over
        // the cell.
        column->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch();
        window.resize(width, 400);
        window.show();
        // EXPECT rather than ASSERT: gtest's ASSERT macros return nothing, which a method
        // returning a reference can't do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *card;
    }

    // Declared before the window, so the theme is there first and goes last.
    test::AppTheme appTheme;
    QWidget window;
    QList<QUrl> opened;
};

TEST_F(LinkPreviewCardTest, AWideColumnGetsA320CardWithAPictureBandThatOpensTheLink)
{
    const QString longTitle = u"A very long page title that goes on and on about field notes, sketches, "
                              "maps and everything else the author found on the walk"_qs;
    LinkPreviewCard &card = place(linkPreviewCardSample(true, longTitle), 600);
    EXPECT_EQ(card.width(), LinkPreviewCard::kMaxWidth);
    const QWidget *band = card.findChild<QWidget *>(u"linkPreviewPicture"_qs);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->geometry(), QRect(0, 0, 320, 140));
    const auto *title = card.findChild<LinkPreviewLineLabel *>(u"linkPreviewTitle"_qs);
    const QStringList lines = title->linesForWidth(title->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(u'\u2026'));
    // The name carries the full title, although the label cuts it to two lines.
    EXPECT_EQ(card.accessibleName(), longTitle + u", example.com"_qs);
    EXPECT_EQ(card.accessibleDescription(), u"Opens the link"_qs);
    EXPECT_EQ(card.toolTip(), u"https://www.example.com/notes?id=1"_qs);

    const QImage grab = test::grabAndSave(window, u"LinkPreviewCardWithPicture"_qs);
    // The card sits at the window's origin, so (160, 70) is the middle of the 320x140 band and
    // (160, 150) lies 10 below it, on the card's own surface.
    EXPECT_TRUE(test::nearColor(grab.pixelColor(160, 70), QColor(0x36, 0x62, 0x5f), 6));
    EXPECT_TRUE(test::nearColor(grab.pixelColor(160, 150), stoneColor(StoneColor::surface, ColorScheme::light), 6));

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(160, 150));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://www.example.com/notes?id=1"_qs)});
}

TEST_F(LinkPreviewCardTest, WithoutAPictureOnlyTheTextSetsTheHeightAndANarrowColumnShrinksIt)
{
    LinkPreviewCard &card = place(linkPreviewCardSample(false, u"Short title"_qs), 220);
    EXPECT_EQ(card.findChild<QWidget *>(u"linkPreviewPicture"_qs), nullptr);
    EXPECT_EQ(card.width(), 220);
    const auto *title = card.findChild<LinkPreviewLineLabel *>(u"linkPreviewTitle"_qs);
    const auto *site = card.findChild<LinkPreviewLineLabel *>(u"linkPreviewSite"_qs);
    EXPECT_EQ(card.height(), 8 + title->height() + 2 + site->height() + 8);
    test::grabAndSave(window, u"LinkPreviewCardTextOnly"_qs);
}

} // namespace
} // namespace quorell
