#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetPreviewRoad : public testing::TestWithParam<QSize>
{
};

const QString assetPreviewBannerTitle = QStringLiteral("Downloading interview-transcript.txt");

// The interview's transcript, as the held download finally sends it, in a few
// paced parts so the banner shows its progress.
fake::Reply assetPreviewTranscript()
{
    const QByteArray line = "Interviewer: What slowed the team down this quarter? Guest: Handing work between tools.\n";
    QByteArray body;
    while (body.size() < 512 * 1024)
        body += line;
    fake::Reply reply = fake::Reply::text({}, "application/octet-stream");
    const qsizetype step = body.size() / 4;
    for (int i = 0; i < 4; ++i)
        reply.parts.append(fake::Reply::Part{.delay = i == 0 ? 0ms : 50ms, .data = body.mid(i * step,
            i == 3 ? -1 : step)});
    return reply;
}

// Selects an asset in the library by its title, as a click on its card or row.
testing::AssertionResult selectAsset(Person &person, const QString &title)
{
    if (!person.waitUntil([&] { return person.seesText(title); }, QStringLiteral("to see ") + title))
        return testing::AssertionFailure() << "no asset " << title.toStdString();
    return person.click(title);
}

// A person selects an asset and presses Space: its file opens in the app's own
// preview, never in another program. A file stored in the chunked format shows
// the download banner while it arrives, and Cancel there stops it quietly.
TEST_P(AssetPreviewRoad, APersonPreviewsAnAssetsFileInTheApp)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-preview-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));

    // A plain file downloads in one piece and shows at once.
    ASSERT_TRUE(selectAsset(person, QStringLiteral("Launch checklist")));
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Press kit sent")));
    EXPECT_TRUE(QApplication::activeModalWidget()) << "the preview stands over the library";
    person.look(QStringLiteral("checklist-preview"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(QStringLiteral("Press kit sent")); },
        QStringLiteral("the preview closed")));

    // The chunked transcript: the banner names it until the file is in.
    std::shared_ptr<fake::Gate> held = app.backend().on("GET", "/api/v1/assets/{id}/download").hold();
    ASSERT_TRUE(selectAsset(person, QStringLiteral("Customer interview notes")));
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSee(assetPreviewBannerTitle));
    ASSERT_TRUE(person.waitUntil([&] { return held->hasArrived(); }, QStringLiteral("the download asked for")));
    EXPECT_EQ(held->request().header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    EXPECT_TRUE(person.seesText(QStringLiteral("Cancel")));
    person.look(QStringLiteral("downloading"));
    held->release(assetPreviewTranscript());
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Handing work between tools.")));
    EXPECT_FALSE(person.seesText(assetPreviewBannerTitle)) << "the banner went with the download";
    person.look(QStringLiteral("transcript-preview"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(QStringLiteral("Handing work")); },
        QStringLiteral("the preview closed")));

    // Cancel in the banner: it goes at once, and nothing fails on screen.
    std::shared_ptr<fake::Gate> heldAgain = app.backend().on("GET", "/api/v1/assets/{id}/download").hold();
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSee(assetPreviewBannerTitle));
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(assetPreviewBannerTitle); },
        QStringLiteral("the banner gone")));
    heldAgain->release(assetPreviewTranscript());
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Couldn't preview")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Handing work"))) << "a cancelled file never shows";
    person.look(QStringLiteral("cancelled"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetPreviewRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
