/*
 * Checks two small status widgets by their pixels as well as their properties. The first test puts
 * an ActionPhaseLabel inside a button, runs it through its phases, and compares an idle grab with
 * a working one to see the text give way to a spinner. The second draws a StatusDot and samples
 * its centre and its corner. An AppTheme lives through each test, and the drawn colours are
 * compared with the light scheme's stone colours.
 */
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/StatusDot.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtGui/QAccessible>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(ActionPhaseLabel, KeepsTheButtonsWidthInEveryPhaseAndReadsThePhaseAsItsValue)
{
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(200, 60);
    auto *button = new PrimaryButton(QString(), 8, &host);
    auto *label = new ActionPhaseLabel(new QLabel(QStringLiteral("Test connection")));
    auto *inside = new QHBoxLayout(button);
    inside->setContentsMargins(16, 0, 16, 0);
    inside->addWidget(label);
    button->move(10, 10);
    button->resize(button->sizeHint());
    host.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    EXPECT_EQ(label->rest()->palette().color(QPalette::WindowText),
        stoneColor(StoneColor::buttonText, ColorScheme::light))
        << "the label takes the button's text colour";
    // 32 is the layout's two side margins of 16, so the whole label has room inside the button.
    EXPECT_GE(button->width(), label->sizeHint().width() + 32);

    // Taken before any phase change, as the size each later phase has to keep.
    const QSize idleSize = label->sizeHint();
    const QImage idle = test::grabAndSave(host, QStringLiteral("ActionPhaseLabel-idle"));
    struct Phase
    {
        ActionPhase phase;
        const char *value;
        bool restShown;
    };
    // Idle comes last, so the run also shows that the rest text returns after a failure.
    const Phase phases[] = {{ActionPhase::working, "Working", false}, {ActionPhase::succeeded, "Done", false},
        {ActionPhase::failed, "Failed", false}, {ActionPhase::idle, "", true}};
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(accessible, nullptr);
    for (const Phase &p : phases) {
        label->setPhase(p.phase);
        EXPECT_EQ(label->sizeHint(), idleSize) << p.value;
        EXPECT_EQ(label->rest()->isVisible(), p.restShown) << p.value;
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(p.value));
        QTest::mouseClick(button, Qt::LeftButton, {}, label->geometry().center());
    }
    EXPECT_EQ(clicks.size(), 4) << "the label lets clicks through to its button";

    label->setPhase(ActionPhase::working);
    const QImage working = test::grabAndSave(host, QStringLiteral("ActionPhaseLabel-working"));
    const QRect area(label->mapTo(&host, QPoint(0, 0)), label->size());
    int inkedIdle = 0;
    int inkedWorking = 0;
    const QPoint centre = area.center();
    const QColor fill = stoneColor(StoneColor::buttonFill, ColorScheme::light);
    // Points are in the host's logical pixels and are scaled by the grab's ratio, so the scans
    // work on dense screens too. A pixel counts as inked when it differs from the button's fill.
    const auto inked = [&fill](const QImage &image, const QPoint &at) {
        return !test::nearColor(image.pixelColor(at * image.devicePixelRatio()), fill);
    };
    // The spinner sits in the middle, where the idle text has its own ink.
    for (int y = centre.y() - 7; y <= centre.y() + 7; ++y) {
        for (int x = centre.x() - 7; x <= centre.x() + 7; ++x) {
            // Each bool adds 0 or 1, over a square of 15 by 15 points.
            inkedIdle += inked(idle, QPoint(x, y));
            inkedWorking += inked(working, QPoint(x, y));
        }
    }
    EXPECT_GT(inkedWorking, 0) << "the spinner is drawn";
    int textInkAway = 0;
    int textInkIdle = 0;
    // Stops 10 pixels short of the centre, outside the square scanned for the spinner, which
    // reaches 7.
    for (int x = area.left(); x < centre.x() - 10; ++x) {
        textInkAway += inked(working, QPoint(x, centre.y()));
        textInkIdle += inked(idle, QPoint(x, centre.y()));
    }
    EXPECT_EQ(textInkAway, 0) << "the rest text is hidden while working";
    // Gives the zero above its meaning: without idle ink on this row, an empty working row would
    // prove nothing.
    EXPECT_GT(textInkIdle, 0);
    EXPECT_GT(inkedIdle, 0);
}

TEST(StatusDot, AnEightPixelDotThatReadsItsLabel)
{
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(20, 20);
    const QString label = QStringLiteral("<b>Offline</b>");
    auto *dot = new StatusDot(QColor(0x30A050), label, &host);
    dot->move(6, 6);
    host.show();
    EXPECT_EQ(dot->size(), QSize(8, 8));
    // The accessible name takes the label raw, while the tool tip, which Qt can show as rich text,
    // must carry it so that the tags come out as text.
    EXPECT_EQ(dot->accessibleName(), label);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(dot->toolTip()).toPlainText(), label)
        << "a label that looks like markup is shown as written";
    const QImage image = host.grab().toImage();
    // The dot covers 6 to 14 both ways, so (10, 10) is its middle and (6, 6) the corner a round
    // dot leaves to the background.
    EXPECT_EQ(image.pixelColor(QPoint(10, 10) * image.devicePixelRatio()), QColor(0x30A050));
    const QColor background = stoneColor(StoneColor::background, ColorScheme::light);
    EXPECT_EQ(image.pixelColor(QPoint(6, 6) * image.devicePixelRatio()), background) << "round";

    StatusDot plain(Qt::red, QStringLiteral("Connected"));
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Connected"));
}

} // namespace
} // namespace quorell
