/*
 * Exercises the generated image shown inside a message, whose state is loading, loaded or failed,
 * together with the byte cache behind it. The fixture serves files by id and adds images to one
 * exposed window; tests then compare state, cache content and the number of downloads. Loaded
 * means that bytes arrived, which is separate from whether they decode to a picture. The tests on
 * account changes and hiding hold a reply to fix the order of events, and the last one fills the
 * cache without any widget.
 */
#include "ui/message/InlineGeneratedImage.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/message/MessageMediaTestSupport.h"
#include "ui/design/StonePalette.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Image = InlineGeneratedImage;

// The ids "empty" and "broken" are not served here, and loading either ends as failed.
class InlineGeneratedImageTest : public test::MessageMediaFixture
{
protected:
    void SetUp() override
    {
        MessageMediaFixture::SetUp();
        serve({
            {QStringLiteral("chart"), {test::encodedPicture(test::markedPicture(400, 200), "png"), "image/png"}},
            {QStringLiteral("words"), {QByteArrayLiteral("not a picture"), "text/plain"}},
        });
        layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        window.resize(340, 760);
    }

    // The given state is only a starting point: bytes already cached for the id take precedence
    // over it, even over Failed.
    InlineGeneratedImage &show(const QString &fileId, Image::LoadState state = Image::Loading{})
    {
        auto *image = new InlineGeneratedImage(fileId, QStringLiteral("Sales chart"), std::move(state), services());
        layout->insertWidget(layout->count() - 1, image);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *image;
    }

    // Waits for any state other than Loading, so a failure also counts as settled.
    static bool settles(const InlineGeneratedImage &image)
    {
        return test::pumpUntil([&image] { return !std::holds_alternative<Image::Loading>(image.state()); });
    }

    QWidget window;
    QVBoxLayout *layout = nullptr;
};

TEST_F(InlineGeneratedImageTest, EachOutcomeShowsAndCachesAsItShould)
{
    const struct
    {
        const char *fileId;
        bool loaded;
        bool picture;
        bool cached;
        const char *accessibleName;
    } cases[] = {
        {"chart", true, true, true, "Sales chart"},
        // Bytes that are no picture stay loaded and cached, shown as unavailable.
        {"words", true, false, true, "Image unavailable"},
        {"empty", false, false, false, "Image unavailable"},
        {"broken", false, false, false, "Image unavailable"},
    };
    for (const auto &example : cases) {
        InlineGeneratedImage &image = show(QString::fromUtf8(example.fileId));
        ASSERT_TRUE(settles(image)) << example.fileId;
        EXPECT_EQ(std::holds_alternative<Image::Loaded>(image.state()), example.loaded) << example.fileId;
        EXPECT_EQ(image.showsImage(), example.picture) << example.fileId;
        EXPECT_EQ(caches.generatedImages.contains(image.fileId()), example.cached) << example.fileId;
        EXPECT_EQ(image.accessibleName(), QString::fromUtf8(example.accessibleName)) << example.fileId;
    }
    test::pumpEvents();
    // The picture takes the full width at its aspect; placeholders are 160 high.
    const QList<InlineGeneratedImage *> shown = window.findChildren<InlineGeneratedImage *>();
    // Children are listed in the order they were added, so index 0 is "chart" and index 2 is
    // "empty". The chart is 400 by 200, hence a height of half its width.
    EXPECT_EQ(shown[0]->height(), shown[0]->width() / 2);
    EXPECT_EQ(shown[2]->height(), Image::placeholderHeight);
    const QImage grab = test::grabAndSave(window, QStringLiteral("InlineGeneratedImage"));
    // Despite the name, this is a point 20 pixels in from the top-left corner, where the
    // placeholder shows its bare surface.
    const QPoint middleOfEmpty = shown[2]->geometry().topLeft() + QPoint(20, 20);
    EXPECT_TRUE(test::nearColor(grab.pixelColor(middleOfEmpty), stoneColor(StoneColor::surface, *shown[2])));
}

TEST_F(InlineGeneratedImageTest, ACachedFileShowsAtOnceAndAFailedOneIsAskedForAgain)
{
    caches.keepGeneratedImage(QStringLiteral("known"), test::encodedPicture(test::markedPicture(40, 40), "png"));
    caches.keepGeneratedImage(QStringLiteral("nothing"), QByteArray());
    // Empty bytes are refused by the cache; storing them would make the id look loaded.
    EXPECT_FALSE(caches.generatedImages.contains(QStringLiteral("nothing")));
    InlineGeneratedImage &known = show(QStringLiteral("known"), Image::Failed{});
    EXPECT_TRUE(known.showsImage());
    EXPECT_EQ(downloads(), 0);

    InlineGeneratedImage &broken = show(QStringLiteral("broken"));
    ASSERT_TRUE(settles(broken));
    broken.hide();
    broken.show();
    // The first download failed and left nothing cached, so showing the image again sends the
    // second.
    ASSERT_TRUE(test::pumpUntil([this] { return downloads() == 2; }));
}

TEST_F(InlineGeneratedImageTest, BytesOfAnAccountThatWentAreDropped)
{
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    InlineGeneratedImage &chart = show(QStringLiteral("chart"));
    ASSERT_TRUE(test::pumpUntil([this] { return downloads() == 1; }));
    // The epoch moves and the caches are emptied while the request is in flight. The late bytes
    // must not refill the cache for the next account.
    ++epoch;
    caches.clear();
    gate->release(fake::Reply::text(test::encodedPicture(test::markedPicture(40, 40), "png"), "image/png"));
    // The second epoch read marks the point where the arrived bytes are judged, so waiting for it
    // keeps the checks below from running too early.
    ASSERT_TRUE(test::pumpUntil([this] { return epochReads == 2; }));
    test::pumpEvents();
    EXPECT_TRUE(std::holds_alternative<Image::Loading>(chart.state()));
    EXPECT_EQ(caches.generatedImages.count(), 0);
}

TEST_F(InlineGeneratedImageTest, AnotherRootsCachesHoldNothingOfThisOnes)
{
    ASSERT_TRUE(settles(show(QStringLiteral("chart"))));
    MessageMediaCaches otherRoots;
    auto *theirs = new InlineGeneratedImage(QStringLiteral("chart"), QStringLiteral("Sales chart"), Image::Loading{},
        services(otherRoots));
    layout->insertWidget(layout->count() - 1, theirs);
    ASSERT_TRUE(settles(*theirs));
    EXPECT_TRUE(theirs->showsImage());
    // One download for each set of caches: the second image did not find the bytes kept in the
    // first set.
    EXPECT_EQ(downloads(), 2);
    otherRoots.clear();
    EXPECT_TRUE(caches.generatedImages.contains(QStringLiteral("chart")));
}

TEST_F(InlineGeneratedImageTest, HiddenAndShownAgainAtOnceLoadsAfresh)
{
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    InlineGeneratedImage &chart = show(QStringLiteral("chart"));
    ASSERT_TRUE(test::pumpUntil([this] { return downloads() == 1; }));
    // In one turn of the event loop: the cancelled load has not ended yet.
    chart.hide();
    chart.show();
    // The hold caught only the first request, so the second one is answered normally and settles
    // while the first still waits. The end of the cancelled load must not reset the state of the
    // new one.
    ASSERT_TRUE(settles(chart));
    EXPECT_TRUE(std::holds_alternative<Image::Loaded>(chart.state()));
    EXPECT_EQ(downloads(), 2);
    gate->release(fake::Reply::text(QByteArrayLiteral("late"), "text/plain"));
}

TEST(InlineGeneratedImageCache, HoldsAtMost32FilesAnd64MiBAndEmptiesAtSignOut)
{
    MessageMediaCaches caches;
    for (int i = 0; i < 33; ++i)
        caches.keepGeneratedImage(QStringLiteral("f%1").arg(i), QByteArray(10, 'x'));
    // Thirty-three files go in, one over the limit, and the oldest, "f0", is dropped.
    EXPECT_EQ(caches.generatedImages.count(), 32);
    EXPECT_FALSE(caches.generatedImages.contains(QStringLiteral("f0")));
    caches.keepGeneratedImage(QStringLiteral("big1"), QByteArray(40 * 1024 * 1024, 'a'));
    caches.keepGeneratedImage(QStringLiteral("big2"), QByteArray(30 * 1024 * 1024, 'b'));
    // Sizes count as well as numbers: 40 MiB and 30 MiB make 70, over the limit of 64, so the
    // older of the two has to go.
    EXPECT_FALSE(caches.generatedImages.contains(QStringLiteral("big1")));
    EXPECT_LE(caches.generatedImages.totalCost(), MessageMediaCaches::generatedImageLimits.cost);
    caches.clear();
    EXPECT_EQ(caches.generatedImages.count(), 0);
}

} // namespace
} // namespace quorell
