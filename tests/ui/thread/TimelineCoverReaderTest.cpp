/*
 * Checks when a timeline counts as covered and when a change is reported. make() puts a hidden
 * view into the timeline; the view watches the window it lands in and runs the reader's callback,
 * while the shared probe answers isCovered() through that view. The fixture's callback counts into
 * reports, and tests compare the count before and after a window event. Windows are really shown
 * and activated, so focus must have settled before a baseline is read.
 */
#include "ui/thread/TimelineCoverProbe.h"
#include "ui/thread/TimelineCoverReader.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// The window itself holds the focus; a widget's "active" also counts the
// dialogs over it.
void makeKeyWindow(QWidget &window)
{
    // windowHandle() is null until the native window exists, so the window must have been shown
    // before. A failed ASSERT leaves this helper but not the calling test.
    window.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    QCoreApplication::processEvents();
}

void showAsKeyWindow(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    makeKeyWindow(window);
}

class TimelineCoverReaderTest : public ::testing::Test
{
protected:
    TimelineCoverReaderTest()
    {
        window.resize(320, 240);
        timeline = new QWidget(&window);
        timeline->setGeometry(0, 0, 320, 240);
        other.resize(200, 100);
    }

    // Members are destroyed in reverse order: the windows go first, with the timeline and the view
    // inside, while the probe and the counter used by the view's callback still exist.
    std::shared_ptr<TimelineCoverProbe> probe = std::make_shared<TimelineCoverProbe>();
    int reports = 0;
    TimelineCoverReader reader{probe, [this] { ++reports; }};
    QWidget window;
    QWidget *timeline;
    QWidget other;
};

TEST_F(TimelineCoverReaderTest, EveryMoveIntoOrOutOfAWindowIsReportedOnceAndRewatched)
{
    // Activating the application is a report of its own; if it came later it would spoil the count
    // of 2 below.
    showAsKeyWindow(other); // the application is active from here on
    TimelineCoverReader::ProbeView *view = reader.make(*timeline);
    EXPECT_EQ(probe->view, view);
    EXPECT_EQ(reports, 0) << "the host has no window yet";
    EXPECT_EQ(view->observerCount(), 0);
    EXPECT_TRUE(probe->isCovered());

    showAsKeyWindow(window);
    const int shown = reports;
    EXPECT_EQ(shown, 2) << "the move in, then the window becoming key as it shows";
    EXPECT_EQ(view->currentWindow(), window.windowHandle());
    EXPECT_EQ(view->observerCount(), 4);
    EXPECT_FALSE(probe->isCovered());

    timeline->setParent(nullptr);
    EXPECT_EQ(reports, shown + 1);
    EXPECT_EQ(view->observerCount(), 0);
    EXPECT_TRUE(probe->isCovered()) << "no window";

    // Moved with its ancestor into another window: watched there.
    makeKeyWindow(other);
    const int beforeMove = reports;
    // setParent() hides the timeline and nothing shows it again here, yet the probe must say
    // uncovered: the answer follows the window, not the timeline's own visibility.
    timeline->setParent(&other);
    EXPECT_EQ(reports, beforeMove + 1);
    EXPECT_EQ(view->currentWindow(), other.windowHandle());
    EXPECT_EQ(view->observerCount(), 4);
    EXPECT_FALSE(probe->isCovered());
}

TEST_F(TimelineCoverReaderTest, AnotherKeyWindowCoversUntilTheTimelinesWindowBecomesKeyAgain)
{
    reader.make(*timeline);
    showAsKeyWindow(window);
    showAsKeyWindow(other);
    const int before = reports;
    EXPECT_TRUE(probe->isCovered());

    makeKeyWindow(window);
    EXPECT_EQ(reports, before + 1) << "only becoming key is reported, not resigning";
    EXPECT_FALSE(probe->isCovered());

    // The application becoming active is reported; its other states are not.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(reports, before + 1);
    // Emitting the signal by hand runs its listeners without changing the real application state,
    // so the focus stays put and the count moves for this one cause.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reports, before + 2);
}

TEST_F(TimelineCoverReaderTest, AModalDialogCoversAndItsEndIsReported)
{
    reader.make(*timeline);
    showAsKeyWindow(window);
    const int beforeTool = reports;
    QDialog tool(&window);
    tool.show();
    tool.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, beforeTool) << "a dialog that is not modal is no sheet";
    // The tool dialog may have taken the focus. Getting it back is a report too, so the baseline
    // for the sheet is read afterwards.
    makeKeyWindow(window);
    const int before = reports;

    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(probe->isCovered());
    EXPECT_EQ(reports, before);

    // The report must come before hide() returns. The count is checked before makeKeyWindow(),
    // which could add a report of its own.
    sheet.hide();
    EXPECT_EQ(reports, before + 1);
    makeKeyWindow(window);
    EXPECT_FALSE(probe->isCovered());
}

TEST_F(TimelineCoverReaderTest, MinimisingCoversSilentlyAndRestoringIsReported)
{
    reader.make(*timeline);
    showAsKeyWindow(window);
    const int before = reports;

    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, before);
    EXPECT_TRUE(probe->isCovered());

    window.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, before + 1);
    EXPECT_FALSE(probe->isCovered());
}

TEST_F(TimelineCoverReaderTest, WithoutItsViewTheProbeIsCoveredAndNothingReports)
{
    EXPECT_TRUE(probe->isCovered()) << "never made";

    TimelineCoverReader::ProbeView *view = reader.make(*timeline);
    showAsKeyWindow(window);
    // dismantle() is static and gets just the view, so ending the watch needs no reader. The view
    // itself lives on until it is deleted below.
    TimelineCoverReader::dismantle(*view);
    EXPECT_EQ(view->observerCount(), 0);
    showAsKeyWindow(other);
    const int before = reports;
    makeKeyWindow(window);
    EXPECT_EQ(reports, before) << "dismantled";

    // Qt takes a deleted child out of its parent, so the timeline does not delete the view a
    // second time. The probe outlives the view, so its pointer has to be cleared.
    delete view;
    EXPECT_EQ(probe->view, nullptr);
    EXPECT_TRUE(probe->isCovered()) << "gone";
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reports, before);
}

TEST_F(TimelineCoverReaderTest, AnUpdateHandsReportsToTheNewCallbackAndProbe)
{
    TimelineCoverReader::ProbeView *view = reader.make(*timeline);
    showAsKeyWindow(window);
    const int before = reports;
    auto laterProbe = std::make_shared<TimelineCoverProbe>();
    int laterReports = 0;
    // The temporary reader is gone at the end of this statement, so the view must itself keep hold
    // of the new callback and probe.
    TimelineCoverReader(laterProbe, [&laterReports] { ++laterReports; }).update(*view);
    EXPECT_EQ(laterProbe->view, view);

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reports, before);
    EXPECT_EQ(laterReports, 1);
}

TEST_F(TimelineCoverReaderTest, LeavesClicksFocusAndScreenReadersToTheTimeline)
{
    TimelineCoverReader::ProbeView *view = reader.make(*timeline);
    showAsKeyWindow(window);
    const QPoint centre = timeline->rect().center();
    EXPECT_EQ(view->pos(), centre);
    // childAt() passes over hidden children, so a click here reaches the timeline although the
    // view stands at this very point, (159, 119) in a timeline of 320 by 240.
    EXPECT_EQ(timeline->childAt(centre), nullptr);
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(view->isHidden());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

TEST(TimelineCoverReaderLook, DrawsNothingOverTheTimelineInLightAndDark)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget timeline;
        timeline.setAutoFillBackground(true);
        timeline.resize(160, 120);
        TimelineCoverReader reader(std::make_shared<TimelineCoverProbe>(), [] {});
        reader.make(timeline);
        timeline.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&timeline));
        const QImage image = test::grabAndSave(timeline,
            scheme == ColorScheme::dark ? QStringLiteral("TimelineCoverReader-dark")
                                        : QStringLiteral("TimelineCoverReader-light"));
        const QColor background = timeline.palette().color(QPalette::Window);
        // The grabbed image is in device pixels, the points are in widget pixels: at a ratio of 2,
        // (80, 60) is read at (160, 120).
        const qreal ratio = image.devicePixelRatio();
        for (const QPoint point : {QPoint(80, 60), QPoint(79, 59), QPoint(81, 61)})
            EXPECT_EQ(image.pixelColor(point * ratio), background);
    }
}

} // namespace
} // namespace quorell
