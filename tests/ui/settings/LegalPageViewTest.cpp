// The legal pages offscreen: their link, the screen view of each showing,
// and the Close of a page that is not embedded.

#include "ui/settings/LegalPageView.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Shows the legal pages with callbacks in place of the tracker and the browser, so that each link
// and each recorded view lands in a list the test can compare. The embedded flag decides whether a
// page has its own Close button. A showing asked for by the program counts as a view, while one
// that comes from the window system, as when a window is restored, does not.
TEST(LegalPageView, EachPageLinksToItsOwnPathAndRecordsEveryShowing)
{
    test::AppTheme theme;
    const struct
    {
        LegalPage page;
        const char *url;
        const char *screen;
    } cases[] = {{LegalPage::terms, "https://quorell.com/terms", "TermsOfServiceView"},
        {LegalPage::privacy, "https://quorell.com/privacy", "PrivacyPolicyView"}};
    for (const auto &c : cases) {
        // Declared before the view because its callbacks write into them by reference, so they
        // have to outlive it.
        QStringList views;
        QList<QUrl> opened;
        LegalPageView view(c.page, true,
            {.trackScreenView =
                    [&](const QString &name, const std::optional<QString> &screenClass) {
                        views.append(name + u'/' + screenClass.value_or(QString()));
                    },
                .openPage = [&](const QUrl &url) { opened.append(url); }});
        view.resize(520, 360);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.findChild<QPushButton *>(QStringLiteral("legal-page-close")), nullptr) << "embedded: no Close";
        view.findChild<QPushButton *>(QStringLiteral("legal-page-link"))->click();
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.url))});
        // Hiding and showing from code counts as a new visit, which makes the second of the two
        // equal entries expected below.
        view.hide();
        view.show();
        EXPECT_EQ(views, QStringList(2, QString::fromLatin1(c.screen) + QStringLiteral("/LegalPageView")));
        test::grabAndSave(view, QStringLiteral("legal-page-") + legalPageName(c.page));
    }
}

// A window restored shows its pages again, spontaneously: nobody opened
// the page, so no view is recorded.
TEST(LegalPageView, AWindowRestoredRecordsNoView)
{
    test::AppTheme theme;
    QWidget window;
    QStringList views;
    auto *view = new LegalPageView(LegalPage::terms, true,
        {.trackScreenView = [&](const QString &name, const std::optional<QString> &) { views.append(name); },
            .openPage = [](const QUrl &) {}});
    // The window now owns the page and deletes it, and the page is shown along with the window.
    view->setParent(&window);
    window.resize(480, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Fixes the starting point: exactly one view before the window is minimized.
    ASSERT_EQ(views, QStringList{QStringLiteral("TermsOfServiceView")});
    // The events are processed after each change so that the page receives the hide and show that
    // come with it.
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    window.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    // Without this check the unchanged list could simply mean that the page never came back.
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(views, QStringList{QStringLiteral("TermsOfServiceView")});
}

TEST(LegalPageView, APageOnItsOwnClosesItsWindow)
{
    test::AppTheme theme;
    QWidget window;
    auto *view = new LegalPageView(LegalPage::privacy, false,
        {.trackScreenView = [](auto &&...) {}, .openPage = [](const QUrl &) {}});
    view->setParent(&window);
    window.resize(480, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *close = view->findChild<QPushButton *>(QStringLiteral("legal-page-close"));
    ASSERT_NE(close, nullptr);
    close->click();
    // The page is only a child here, so its Close has to reach the window around it, not just hide
    // the page.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
