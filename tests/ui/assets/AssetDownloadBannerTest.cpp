/*
 * Checks the download banner by handing it download states directly and reading back the bar,
 * labels and button it draws. A state shows the banner and an empty optional hides it. The fixture
 * puts the banner inside a page and counts the calls of its cancel callback. The page has to be
 * shown before visibility is checked, since a child of a hidden window counts as hidden.
 */
#include "ui/assets/AssetDownloadBanner.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "viewmodels/assets/AssetDownloadState.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

class AssetDownloadBannerTest : public ::testing::Test
{
protected:
    QProgressBar &bar() { return *banner.findChild<QProgressBar *>(u"asset-download-progress"_qs); }
    QPushButton &cancel() { return *banner.findChild<QPushButton *>(u"asset-download-cancel"_qs); }
    // What the labels show, top to bottom: the title and the counts.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const QLabel *label : banner.findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    test::AppTheme theme;
    int cancels = 0;
    QWidget page;
    // The page is the banner's parent and deletes it, so the fixture keeps a plain reference. The
    // page must be declared before it.
    AssetDownloadBanner &banner = *new AssetDownloadBanner([this] { ++cancels; }, &page);
};

} // namespace

TEST_F(AssetDownloadBannerTest, ShowsTheFractionAndCountsAndHidesWithTheDownload)
{
    // The bar runs from 0 to 1000: 250,000 of 1,000,000 gives 250. A total of zero gives 0 with no
    // division by it, and twice the expected size stops at 1000, while the counts still show the
    // real numbers.
    const struct
    {
        const char *what;
        qint64 received;
        qint64 total;
        int value;
        QString counts;
    } cases[] = {
        {"part of the file", 250'000, 1'000'000, 250, u"250 KB of 1 MB"_qs},
        {"nothing expected", 1'200, 0, 0, u"1 KB of Zero KB"_qs},
        {"more than expected", 2'000'000, 1'000'000, 1000, u"2 MB of 1 MB"_qs},
    };
    banner.resize(420, 120);
    page.show();
    EXPECT_FALSE(banner.isVisible());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        banner.setDownload(AssetDownloadState{.id = QUuid::createUuid(),
            .fileName = u"deck.pptx"_qs,
            .received = c.received,
            .total = c.total});
        EXPECT_TRUE(banner.isVisible());
        EXPECT_EQ(bar().value(), c.value);
        EXPECT_EQ(bar().maximum(), 1000);
        EXPECT_TRUE(shownTexts().contains(c.counts)) << shownTexts().join(u" | "_qs).toStdString();
    }
    banner.setDownload(std::nullopt);
    EXPECT_FALSE(banner.isVisible());
}

TEST_F(AssetDownloadBannerTest, ALongNameStaysOnOneLineAndItsWholeNameIsSpokenOnCancel)
{
    const QString name = u"Quarterly planning review with every regional appendix and notes, final.pdf"_qs;
    banner.setDownload(
        AssetDownloadState{.id = QUuid::createUuid(), .fileName = name, .received = 40'000, .total = 120'000});
    banner.resize(360, 120);
    page.show();
    // Lets the resize and the layout take effect, since how much of the name fits depends on the
    // title's final width.
    QTest::qWait(0);

    const QLabel *title = banner.findChildren<QLabel *>().first();
    // The title is shortened to fit, so the full name has to reach screen readers through the bar
    // and the cancel button.
    EXPECT_NE(title->text(), u"Downloading "_qs + name);
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_EQ(title->sizeHint().height(),
        title->fontMetrics().height() + 2 * title->margin() + 2 * title->frameWidth());
    EXPECT_EQ(bar().accessibleName(), u"Downloading "_qs + name);
    EXPECT_EQ(cancel().accessibleName(), u"Cancel downloading "_qs + name);
    EXPECT_EQ(cancel().text(), u"Cancel"_qs);
    test::grabAndSave(banner, u"asset-download-banner"_qs);

    QTest::mouseClick(&cancel(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
}
