#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/ConversationActivityGlyph.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/OtherWyrleCurrentLine.h"
#include "ui/sidebar/StatusRing.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/Typography.h"

#include <QtCore/QtMath>
#include <QtGui/QAccessible>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace quorell {
namespace {

using Activity = ConversationActivity;

// Half past the second: the arc is a half turn round.
const QDateTime halfPast = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0, 500), Qt::UTC);

bool isHiddenFromAccessibility(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible && accessible->state().invisible;
}

// A point on the ring's stroke at the given clock angle, in degrees from
// three o'clock, clockwise.
QPoint onRing(const StatusRing &ring, qreal degrees)
{
    const QPointF centre = QRectF(ring.rect()).center();
    const qreal radius = StatusRing::side / 2.0 - 1;
    const qreal radians = qDegreesToRadians(degrees);
    const QPointF point = centre + QPointF(std::cos(radians), std::sin(radians)) * radius;
    return QPoint(int(std::floor(point.x())), int(std::floor(point.y())));
}

TEST(ConversationActivityGlyph, ShowsTheMarkOfEachCaseInAFrameItAlwaysKeeps)
{
    test::FakeClock clock(halfPast);
    struct Case
    {
        const char *name;
        std::optional<Activity> activity;
        const char *mark;
        bool turning;
    };
    const QList<Case> cases{
        {"moving", Activity::moving(QStringLiteral("Sent to Ada")), "StatusRing", true},
        {"quiet", Activity::quiet(QStringLiteral("No update for 2 minutes")), "StatusRing", false},
        {"paused", Activity::paused(), "StatusRing", false},
        {"paused for a Mac", Activity::pausedForMac(true), "StatusRing", false},
        {"waiting", Activity::waiting(QStringLiteral("Needs your OK")), "WaitingMark", false},
        {"unread", Activity::unread(), "ActivityDot", false},
        {"broken", Activity::broken(QStringLiteral("Stopped on a problem")), nullptr, false},
        {"unsent", Activity::unsent(), nullptr, false},
        {"none", std::nullopt, nullptr, false},
    };
    for (const Case &c : cases) {
        ConversationActivityGlyph glyph(clock);
        // From a case with a mark to this one, so that stale marks would show.
        glyph.setActivity(Activity::unread());
        glyph.setActivity(c.activity);
        glyph.show();
        EXPECT_EQ(glyph.size(), QSize(12, 12)) << c.name;
        QWidget *mark = glyph.shownMark();
        EXPECT_EQ(mark ? mark->objectName().toStdString() : std::string(), c.mark ? c.mark : "") << c.name;
        const auto *ring = glyph.findChild<StatusRing *>();
        EXPECT_EQ(ring->isTurning(), c.turning) << c.name;
        EXPECT_EQ(ring->isAnimating(), c.turning) << c.name;
        if (mark) {
            EXPECT_EQ(mark->geometry().center(), glyph.rect().center()) << c.name;
        }
    }
}

TEST(ConversationActivityGlyph, TheMarksAreHiddenFromAccessibilityButALoneRingIsNot)
{
    test::FakeClock clock(halfPast);
    // Shown, so that only the marking can hide them.
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *glyph = new ConversationActivityGlyph(clock);
    glyph->setActivity(Activity::moving(QStringLiteral("Sent to Ada")));
    auto *caption = new ConversationActivityCaption(appCaption(nullptr));
    caption->setActivity(Activity::paused());
    auto *ring = new StatusRing(clock);
    const QList<QWidget *> hidden{glyph, glyph->findChild<StatusRing *>(), new ActivityDot, new WaitingMark, caption,
        new OtherWyrleCurrentLine(QStringLiteral("Studio"), Activity::paused())};
    for (QWidget *widget : hidden)
        column->addWidget(widget->parentWidget() ? widget->parentWidget() : widget);
    column->addWidget(ring);
    host.show();
    for (QWidget *widget : hidden) {
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_TRUE(isHiddenFromAccessibility(*widget)) << widget->objectName().toStdString();
    }
    EXPECT_FALSE(isHiddenFromAccessibility(*ring));
}

TEST(StatusRing, TheArcTurnsOnceASecondUnlessMotionIsReduced)
{
    test::FakeClock clock(halfPast);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        auto *ring = new StatusRing(clock, &host);
        host.resize(StatusRing::side, StatusRing::side);
        ring->setTurning(true);
        host.show();
        const QColor accent = stoneColor(StoneColor::accent, scheme);
        const QColor border = stoneColor(StoneColor::border, scheme);

        clock.setNow(halfPast.addMSecs(-250));
        EXPECT_DOUBLE_EQ(ring->arcAngle(), 90);
        clock.setNow(halfPast);
        EXPECT_DOUBLE_EQ(ring->arcAngle(), 180);
        EXPECT_TRUE(ring->isAnimating());
        // Turned half round, the arc lies from nine to twelve o'clock.
        QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("StatusRingTurningDark")
                                        : QStringLiteral("StatusRingTurningLight"));
        EXPECT_TRUE(test::nearColor(image.pixelColor(onRing(*ring, 225)), accent, 40)) << "arc at half past";
        EXPECT_TRUE(test::nearColor(image.pixelColor(onRing(*ring, 45)), border, 40)) << "ring beneath";

        ring->setReducesMotion(true);
        EXPECT_DOUBLE_EQ(ring->arcAngle(), 0);
        EXPECT_FALSE(ring->isAnimating());
        image = host.grab().toImage();
        EXPECT_TRUE(test::nearColor(image.pixelColor(onRing(*ring, 45)), accent, 40)) << "arc at rest";
        EXPECT_TRUE(test::nearColor(image.pixelColor(onRing(*ring, 225)), border, 40));

        ring->setProminent(true);
        image = host.grab().toImage();
        EXPECT_TRUE(
            test::nearColor(image.pixelColor(onRing(*ring, 45)), stoneColor(StoneColor::buttonText, scheme), 40))
            << "on an emphasised background the arc takes the selection's ink";

        ring->setReducesMotion(false);
        EXPECT_TRUE(ring->isAnimating());
        host.hide();
        EXPECT_FALSE(ring->isAnimating()) << "nothing redraws out of sight";
        host.show();
        ring->setTurning(false);
        EXPECT_FALSE(ring->isAnimating());
        image = host.grab().toImage();
        EXPECT_TRUE(test::nearColor(image.pixelColor(onRing(*ring, 45)), border, 40)) << "a still ring has no arc";
    }
}

TEST(ConversationActivityCaption, ColourAndWeightByCaseAndTheSecondaryColourWhenProminent)
{
    struct Case
    {
        Activity activity;
        StoneColor color;
    };
    const QList<Case> cases{
        {Activity::moving(QStringLiteral("Sent to Ada")), StoneColor::accent},
        {Activity::quiet(QStringLiteral("No update for 2 minutes")), StoneColor::textTertiary},
        {Activity::waiting(QStringLiteral("Needs your OK")), StoneColor::textTertiary},
        {Activity::pausedForMac(false), StoneColor::textTertiary},
        {Activity::broken(QStringLiteral("Stopped on a problem")), StoneColor::error},
        {Activity::paused(), StoneColor::textTertiary},
        {Activity::unsent(), StoneColor::textTertiary},
        {Activity::unread(), StoneColor::textTertiary},
    };
    QWidget host;
    auto *caption = new ConversationActivityCaption(appFootnote(nullptr), &host);
    host.show();
    for (const Case &c : cases) {
        const std::string name = c.activity.label().toStdString();
        caption->setProminent(false);
        caption->setActivity(c.activity);
        EXPECT_TRUE(caption->isVisible()) << name;
        EXPECT_EQ(caption->text(), c.activity.label()) << name;
        EXPECT_EQ(caption->color(), c.color) << name;
        EXPECT_EQ(caption->font().pixelSize(), appFootnote(nullptr).pixelSize()) << name;
        EXPECT_EQ(caption->font().weight() == QFont::DemiBold, c.activity.kind == Activity::Kind::waiting) << name;
        caption->setProminent(true);
        EXPECT_EQ(caption->color(), StoneColor::buttonText) << name;
    }
    caption->setActivity(std::nullopt);
    EXPECT_FALSE(caption->isVisible()) << "no activity, no caption";

    // Made without a parent and without an activity, as a row builds it.
    auto *late = new ConversationActivityCaption(appFootnote(nullptr));
    late->setActivity(Activity::paused());
    auto *row = new QHBoxLayout(&host);
    row->addWidget(late);
    EXPECT_TRUE(late->isVisible()) << "shown once it has a parent";
}

TEST(OtherWyrleCurrentLine, NameThenAWaitingMarkOnlyWhenWaitingThenTheCaption)
{
    for (const bool waits : {true, false}) {
        const Activity current =
            waits ? Activity::waiting(QStringLiteral("Needs your OK")) : Activity::moving(QStringLiteral("2 moving"));
        OtherWyrleCurrentLine line(QStringLiteral("<b>Studio</b>"), current);
        line.show();
        EXPECT_EQ(line.name(), QStringLiteral("<b>Studio</b>")) << "a name is plain text";
        const auto *name = line.findChild<OneLineText *>();
        ASSERT_NE(name, nullptr);
        EXPECT_GE(name->width(), QFontMetricsF(name->font()).horizontalAdvance(name->text())) << "shown whole";
        EXPECT_EQ(line.findChild<WaitingMark *>() != nullptr, waits);
        const auto *caption = line.findChild<ConversationActivityCaption *>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), current.label());
        EXPECT_EQ(caption->font().pixelSize(), appCaption(nullptr).pixelSize());
    }
}

// Every view of the activity, one row per case, on a plain and on an
// emphasised background, in both appearances: saved for a person to look at.
TEST(ConversationActivityViews, SheetInLightAndDark)
{
    test::FakeClock clock(halfPast);
    const QList<std::optional<Activity>> activities{
        Activity::moving(QStringLiteral("Sent to Ada")),
        Activity::quiet(QStringLiteral("Ada confirmed it was working 3 minutes ago")),
        Activity::waiting(QStringLiteral("Needs your OK")),
        Activity::pausedForMac(true),
        Activity::broken(QStringLiteral("Stopped on a problem")),
        Activity::paused(),
        Activity::unsent(),
        Activity::unread(),
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto *columns = new QHBoxLayout(&sheet);
        for (const bool prominent : {false, true}) {
            auto *panel = new QWidget;
            panel->setAutoFillBackground(prominent);
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, stoneColor(StoneColor::selection, scheme));
            panel->setPalette(palette);
            auto *rows = new QVBoxLayout(panel);
            for (const std::optional<Activity> &activity : activities) {
                auto *row = new QHBoxLayout;
                auto *glyph = new ConversationActivityGlyph(clock);
                glyph->setActivity(activity);
                glyph->setProminent(prominent);
                auto *caption = new ConversationActivityCaption(appFootnote(nullptr));
                caption->setActivity(activity);
                caption->setProminent(prominent);
                row->addWidget(glyph);
                row->addWidget(caption, 1);
                rows->addLayout(row);
            }
            rows->addWidget(new OtherWyrleCurrentLine(QStringLiteral("Studio"),
                Activity::waiting(QStringLiteral("Waiting for your answer"))));
            rows->addWidget(
                new OtherWyrleCurrentLine(QStringLiteral("Garden"), Activity::moving(QStringLiteral("3 moving"))));
            columns->addWidget(panel);
        }
        sheet.resize(560, 300);
        sheet.show();
        test::saveGrab(sheet,
            scheme == ColorScheme::dark ? QStringLiteral("ConversationActivityDark")
                                        : QStringLiteral("ConversationActivityLight"));
    }
}

} // namespace
} // namespace quorell
