/*
 * Drives link preview prompts through the offered, loading, loaded, cached and failed states, with
 * a real fetcher, cache and loader talking to a fake backend on this machine. SetUp starts the
 * backend and serves its pages; a test then forms a link with page(), prepares a held route or a
 * cache entry if it needs one, and calls place() last. The backend's list of requests shows
 * whether and how often the prompt fetched.
 */
#include "ui/message/LinkPreviewPrompt.h"

#include "services/linkpreview/LinkPreviewCache.h"
#include "services/linkpreview/LinkPreviewLoader.h"
#include "services/linkpreview/SafeWebFetcher.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/demo/LinkPreviewPages.h"
#include "ui/design/StonePalette.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class LinkPreviewPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test's body, so no test waits on a backend
        // that isn't listening.
        ASSERT_TRUE(backend.listen());
        fake::demo::serveLinkPreviewPages(backend);
    }

    QUrl page(const QString &path) const
    {
        QUrl url = backend.baseUrl();
        // Replaces just the path; scheme, host and the backend's port stay.
        url.setPath(path);
        return url;
    }

    LinkPreviewPrompt &place(const QUrl &url)
    {
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        auto *prompt = new LinkPreviewPrompt(url, loader, [](const QUrl &) {});
        column->addWidget(prompt, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch();
        window.resize(480, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *prompt;
    }
    QAbstractButton *button(LinkPreviewPrompt &prompt)
    {
        return prompt.findChild<QAbstractButton *>(u"linkPreviewPromptButton"_qs);
    }

    // The order matters: the fetcher takes the clock, and the loader takes the fetcher and the
    // cache. The window comes last and so is destroyed first, taking the prompt with it while the
    // loader still exists.
    fake::FakeBackend backend;
    test::FakeClock clock;
    SafeWebFetcher fetcher{clock,
        WebFetchPolicy{.allowsAddress = [](const QHostAddress &a) { return a.isLoopback(); }}};
    LinkPreviewCache cache{kLinkPreviewCacheLimits};
    // A constant epoch, so no load sees the sign-in change under it.
    LinkPreviewLoader loader{{.fetcher = fetcher, .cache = cache, .signInEpoch = [] { return quint64(1); }}};
    test::AppTheme appTheme;
    QWidget window;
};

TEST_F(LinkPreviewPromptTest, IdleOffersThePreviewAndAClickLoadsItOnceIntoTheCard)
{
    // Held before the click, so the reply can't arrive until release() and the loading state stays
    // put while it is checked.
    const std::shared_ptr<fake::Gate> gate = backend.on("GET", "/preview/slow").hold();
    LinkPreviewPrompt &prompt = place(page(u"/preview/slow"_qs));
    QAbstractButton *offer = button(prompt);
    ASSERT_NE(offer, nullptr);
    const auto *status = prompt.findChild<LinkPreviewLineLabel *>(u"linkPreviewPromptStatus"_qs);
    EXPECT_EQ(status->text(), u"Show Preview"_qs);
    EXPECT_EQ(status->color(), StoneColor::accent);
    EXPECT_EQ(offer->accessibleName(), u"127.0.0.1, Show Preview"_qs);
    EXPECT_EQ(offer->accessibleDescription(), u"Fetches the page's title and image from its site"_qs);
    EXPECT_LE(offer->width(), 344);
    test::grabAndSave(window, u"LinkPreviewPromptIdle"_qs);
    EXPECT_TRUE(backend.requests().isEmpty()); // nothing is fetched before the click

    QTest::mouseClick(offer, Qt::LeftButton);
    // Read with no wait in between: the click itself must switch the prompt to loading.
    EXPECT_EQ(status->text(), u"Loading preview\u2026"_qs);
    EXPECT_EQ(status->color(), StoneColor::textTertiary);
    EXPECT_FALSE(offer->isEnabled());
    EXPECT_TRUE(offer->accessibleDescription().isEmpty());
    // A second click on the disabled button; the request count of 1 at the end shows that it
    // started nothing.
    QTest::mouseClick(offer, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&gate] { return gate->hasArrived(); }));
    test::grabAndSave(window, u"LinkPreviewPromptLoading"_qs);

    gate->release(fake::Reply::text("<title>Slow but sure</title>", "text/html"));
    EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.preview() != nullptr; }));
    EXPECT_EQ(prompt.preview()->title, u"Slow but sure"_qs);
    // Gives the event loop a turn before the card is looked up, as the card needn't exist yet at
    // the moment preview() stops being null.
    QTest::qWait(0);
    EXPECT_NE(prompt.findChild<LinkPreviewCard *>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
    test::grabAndSave(window, u"LinkPreviewPromptLoaded"_qs);
}

TEST_F(LinkPreviewPromptTest, ALinkInTheCacheShowsItsCardWithoutAClick)
{
    auto cached = std::make_shared<LinkPreview>();
    cached->url = page(u"/preview/page"_qs);
    cached->title = u"Loaded before"_qs;
    cached->site = u"127.0.0.1"_qs;
    // Must come before place(), and under the same URL the prompt is given, since no click follows
    // that could start a lookup.
    cache.insert(cached->url, cached, linkPreviewCost(*cached));
    LinkPreviewPrompt &prompt = place(cached->url);
    // Compares pointers: the prompt shows the very object from the cache, not an equal one loaded
    // again.
    EXPECT_EQ(prompt.preview().get(), cached.get());
    EXPECT_NE(prompt.findChild<LinkPreviewCard *>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(LinkPreviewPromptTest, AFailedLoadSaysNoPreviewAndStaysDisabledUntilShownAgain)
{
    LinkPreviewPrompt &prompt = place(page(u"/preview/error"_qs));
    QTest::mouseClick(button(prompt), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.hasNoPreview(); }));
    const auto *status = prompt.findChild<LinkPreviewLineLabel *>(u"linkPreviewPromptStatus"_qs);
    EXPECT_EQ(status->text(), u"No preview"_qs);
    EXPECT_EQ(status->color(), StoneColor::textTertiary);
    EXPECT_FALSE(button(prompt)->isEnabled());
    EXPECT_TRUE(button(prompt)->accessibleDescription().isEmpty());
    EXPECT_EQ(button(prompt)->accessibleName(), u"127.0.0.1, No preview"_qs);
    test::grabAndSave(window, u"LinkPreviewPromptNoPreview"_qs);

    // Shown again with its state kept, it tries once more.
    prompt.hide();
    prompt.show();
    // The click made the first request and showing again makes the second. Waiting for it first
    // matters: isLoading() could still be false from the failed load if it were asked before the
    // retry began.
    EXPECT_TRUE(QTest::qWaitFor([this] { return backend.requests().size() == 2; }));
    // The backend counts a request before the prompt has dealt with its answer, so the outcome is
    // read once loading has ended.
    EXPECT_TRUE(QTest::qWaitFor([&prompt] { return !prompt.isLoading(); }));
    EXPECT_TRUE(prompt.hasNoPreview());
}

} // namespace
} // namespace quorell
