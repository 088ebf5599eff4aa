#include "ui/shell/UpdateRequiredView.h"

#include "platform/info/InfoDictionary.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QUrl kStorePage(QStringLiteral("https://quorell.example/download"));

TEST(AppStorePageURL, TakesOnlyAnHttpsAddressWithAHost)
{
    const struct
    {
        QString configured;
        bool accepted;
    } cases[] = {
        {QStringLiteral("https://quorell.example/download"), true},
        {QStringLiteral("http://quorell.example/download"), false},
        {QStringLiteral("file:///usr/bin/quorell"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("https://user:secret@quorell.example/"), false},
        {QStringLiteral("not a url"), false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        const test::FakeInfoDictionary info({{InfoKey::appStorePageUrl, c.configured}});
        const std::optional<QUrl> page = appStorePageURL(info);
        EXPECT_EQ(page.has_value(), c.accepted);
        if (page) {
            EXPECT_EQ(page->toString(), c.configured);
        }
    }
}

class UpdateRequiredViewTest : public ::testing::Test
{
protected:
    UpdateRequiredView &show(QSize size, std::optional<QUrl> page = kStorePage, ColorScheme scheme = ColorScheme::light)
    {
        appTheme.setScheme(scheme);
        window.setAutoFillBackground(true);
        auto *view = new UpdateRequiredView(
            {.appStorePageURL = std::move(page), .openURL = [this](const QUrl &url) { opened.append(url); }}, &window);
        window.resize(size);
        view->setGeometry(window.rect());
        view->show();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *view;
    }

    template <typename T>
    static T &part(const UpdateRequiredView &view, const char *name)
    {
        T *found = view.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    test::AppTheme appTheme;
    QWidget window;
    QList<QUrl> opened;
};

TEST_F(UpdateRequiredViewTest, ANarrowWindowWrapsTheMessageWithinItsWidthLessThePadding)
{
    UpdateRequiredView &view = show({300, 500});
    const auto &message = part<QLabel>(view, "message");
    const QRect inView(message.mapTo(&view, QPoint(0, 0)), message.size());
    EXPECT_EQ(inView.left(), 32);
    EXPECT_EQ(inView.width(), 300 - 64);
    EXPECT_GE(message.height(), message.heightForWidth(message.width()));
    EXPECT_GT(message.height(), 2 * message.fontMetrics().lineSpacing());
    EXPECT_TRUE(message.alignment() & Qt::AlignHCenter);
    // Everything fits in the window, title over message over button.
    const auto &button = part<QAbstractButton>(view, "openAppStore");
    const QRect buttonInView(button.mapTo(&view, QPoint(0, 0)), button.size());
    EXPECT_LE(buttonInView.bottom(), view.height() - 32);
    EXPECT_GE(buttonInView.top() - inView.bottom(), 24);
    test::grabAndSave(window, QStringLiteral("UpdateRequiredViewNarrow"));
}

TEST_F(UpdateRequiredViewTest, AWideWindowCentresAStackAtMostItsWidth)
{
    UpdateRequiredView &view = show({1000, 700});
    const auto &stack = part<QWidget>(view, "stack");
    EXPECT_EQ(stack.width(), 420 + 64);
    EXPECT_EQ(stack.geometry().center().x(), view.rect().center().x());
    EXPECT_NEAR(stack.geometry().center().y(), view.rect().center().y(), 1);
    EXPECT_EQ(part<QLabel>(view, "title").text(), QStringLiteral("Update Quorell"));
    EXPECT_EQ(part<QLabel>(view, "message").text(),
        QStringLiteral("This version of Quorell is out of date. Update to keep using your wyrles; nothing in them "
                       "is lost."));
}

TEST_F(UpdateRequiredViewTest, TheButtonOpensTheStorePageAtEveryPressAndTheNoticeStays)
{
    UpdateRequiredView &view = show({640, 480});
    auto &button = part<QAbstractButton>(view, "openAppStore");
    EXPECT_EQ(button.text(), QStringLiteral("Open the Download Page"));
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>(3, kStorePage));
    EXPECT_TRUE(view.isVisible());
}

TEST_F(UpdateRequiredViewTest, WithoutAValidStorePageTheButtonOpensNothing)
{
    UpdateRequiredView &view = show({640, 480}, std::nullopt);
    QTest::mouseClick(&part<QAbstractButton>(view, "openAppStore"), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

// The screen-changed focus event itself reaches nobody offscreen: Qt passes
// events on only to a platform's accessibility, which this one lacks.
TEST_F(UpdateRequiredViewTest, TheTitleIsAnAccessibleHeadingNamedByItsText)
{
    UpdateRequiredView &view = show({640, 480});
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(&part<QLabel>(view, "title"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("Update Quorell"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&part<QLabel>(view, "message"))->role(), QAccessible::StaticText);
}

TEST_F(UpdateRequiredViewTest, DrawsOnTheStoneBackgroundInBothAppearances)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        UpdateRequiredView &view = show({720, 480}, kStorePage, scheme);
        const QImage image = test::grabAndSave(window,
            dark ? QStringLiteral("UpdateRequiredViewDark") : QStringLiteral("UpdateRequiredViewLight"));
        EXPECT_TRUE(test::nearColor(image.pixelColor(4, 4), stoneColor(StoneColor::background, scheme), 0));
        const QColor ink = part<QLabel>(view, "message").palette().color(QPalette::WindowText);
        EXPECT_EQ(ink, stoneColor(StoneColor::textTertiary, scheme));
        delete &view;
    }
}

} // namespace
} // namespace quorell
