// The small views every asset screen shares, painted with the app's palette:
// the status badge's tones and its reading, a detail row's one element and
// its fonts, the section label's heading, and the action button's two forms,
// its clicks and its enablement inside a disabled container.

#include "models/assets/AssetAction.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/assets/AssetActionButton.h"
#include "ui/assets/AssetDetailRow.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/assets/AssetStatusBadge.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontDatabase>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// How many pixels of the image lie near the colour.
int assetComponentPixelsNear(const QImage &image, const QColor &colour, int tolerance = 12)
{
    // Text is antialiased, so many glyph pixels are blends of ink and background. Callers
    // therefore ask only for a count above zero within a tolerance, not for an exact number.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += nearColor(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Asks the accessibility interface, which is what a screen reader sees, and not the widget's
// accessibleName property. Without an interface the result is an empty string, which fails the
// comparisons made here.
QString assetAccessibleName(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

// The fixture holds only the theme. The widgets are locals of each test body, so they are
// destroyed before the theme whose colours they use.
class AssetComponentsTest : public ::testing::Test
{
protected:
    AppTheme theme;
};

TEST_F(AssetComponentsTest, ABadgeTakesItsTonesColourAndReadsAsStatus)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    struct BadgeCase
    {
        AssetBadgeTone tone;
        QString label;
        StoneColor ink;
    };
    // Only the critical tone has an ink of its own; the other three share the tertiary text colour
    // and differ by label alone.
    const QList<BadgeCase> cases{
        {AssetBadgeTone::critical, QStringLiteral("Failed"), StoneColor::error},
        {AssetBadgeTone::affirmative, QStringLiteral("Approved"), StoneColor::textTertiary},
        {AssetBadgeTone::pending, QStringLiteral("Proposed"), StoneColor::textTertiary},
        {AssetBadgeTone::neutral, QStringLiteral("Draft"), StoneColor::textTertiary},
    };
    // Filled in the order of cases, so the same index gives a badge and its expected values in the
    // checks below.
    QList<AssetStatusBadge *> badges;
    for (const BadgeCase &each : cases) {
        auto *badge = new AssetStatusBadge(AssetDisplayState{each.label, each.tone, false}, false, &row);
        layout->addWidget(badge);
        badges.append(badge);
    }
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    grabAndSave(row, QStringLiteral("asset-status-badges"));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        AssetStatusBadge &badge = *badges.at(i);
        // The expected colour is looked up for the badge itself, so it follows the same palette
        // the badge paints with.
        const QColor ink = stoneColor(cases.at(i).ink, badge);
        EXPECT_EQ(badge.toneColor(), ink) << cases.at(i).label.toStdString();
        const QImage image = badge.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(assetComponentPixelsNear(image, ink, 24), 0) << "the label is drawn in the tone's colour";
        // The capsule's fill behind the text.
        EXPECT_TRUE(nearColor(image.pixelColor(5, image.height() / 2), stoneColor(StoneColor::surface, badge), 8));
        EXPECT_EQ(assetAccessibleName(badge), u"Status: "_qs + cases.at(i).label);
    }
}

TEST_F(AssetComponentsTest, ACompactOrDeemphasizedBadgeLooksTheSame)
{
    const AssetDisplayState state{QStringLiteral("Superseded"), AssetBadgeTone::neutral, false};
    AssetDisplayState faded = state;
    faded.isDeemphasized = true;
    AssetStatusBadge plain(state, false);
    AssetStatusBadge compact(state, true);
    AssetStatusBadge deemphasized(faded, false);
    EXPECT_EQ(plain.sizeHint(), compact.sizeHint());
    // Images of different sizes never compare equal, so all three badges get the same size before
    // their pixels are compared. They need not be shown, since grab() renders hidden widgets too.
    for (AssetStatusBadge *badge : {&plain, &compact, &deemphasized})
        badge->resize(plain.sizeHint());
    const QImage reference = plain.grab().toImage();
    EXPECT_EQ(compact.grab().toImage(), reference);
    EXPECT_EQ(deemphasized.grab().toImage(), reference);
}

TEST_F(AssetComponentsTest, ADetailRowIsOneElementAndWrapsItsValueRightAligned)
{
    QWidget pane;
    // The fixed width forces the long thread title to wrap, whatever the layout would prefer.
    pane.setFixedWidth(240);
    auto *layout = new QVBoxLayout(&pane);
    auto *plain = new AssetDetailRow(QStringLiteral("Thread"),
        QStringLiteral("A long thread title that cannot fit on one line of the inspector"), false, &pane);
    auto *code = new AssetDetailRow(QStringLiteral("Key"), QStringLiteral("kf_8c1e42"), true, &pane);
    layout->addWidget(plain);
    layout->addWidget(code);
    layout->addStretch(1);
    pane.resize(240, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    grabAndSave(pane, QStringLiteral("asset-detail-rows"));

    EXPECT_EQ(assetAccessibleName(*plain),
        u"Thread: A long thread title that cannot fit on one line of the inspector"_qs);
    auto *label = plain->findChild<QLabel *>(QStringLiteral("label"));
    auto *value = plain->findChild<QLabel *>(QStringLiteral("value"));
    ASSERT_TRUE(label && value);
    // The label is one line high, so this asks for about two lines of value, with 4 pixels of
    // slack. With a label 16 pixels high, the value must be taller than 28.
    EXPECT_GT(value->height(), 2 * label->height() - 4) << "the value wraps under itself";
    EXPECT_EQ(label->y(), value->y()) << "the label stays on the first line";
    EXPECT_TRUE(value->alignment() & Qt::AlignRight);
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
    EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);

    auto *codeValue = code->findChild<QLabel *>(QStringLiteral("value"));
    auto *codeLabel = code->findChild<QLabel *>(QStringLiteral("label"));
    // Only the value of a code row uses the system's fixed-width font; the next check holds its
    // label to the same font as in an ordinary row.
    EXPECT_EQ(codeValue->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(codeLabel->font(), label->font()) << "the label keeps the caption font";

    // Changing the value later must also refresh the accessible name, which is made of label and
    // value together.
    code->setValue(QStringLiteral("kf_000"));
    EXPECT_EQ(assetAccessibleName(*code), u"Key: kf_000"_qs);
}

TEST_F(AssetComponentsTest, ASectionLabelIsAnUpperCaseHeading)
{
    AssetSectionLabel label(QStringLiteral("Files"));
    // The capitals are in the stored text itself, not merely a font setting applied while drawing.
    EXPECT_EQ(label.text(), u"FILES"_qs);
    // Qt keeps letter spacing in 64ths of a unit, so 0.4 cannot be stored exactly: 25/64 is about
    // 0.391 and 26/64 about 0.406. Both lie within the tolerance of 1/64, about 0.016.
    EXPECT_NEAR(label.font().letterSpacing(), 0.4, 1.0 / 64);
    EXPECT_EQ(label.font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), stoneColor(StoneColor::textSecondary, label));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
}

TEST_F(AssetComponentsTest, AnActionButtonIsFilledOrOutlinedAndCallsPerformOncePerClick)
{
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    int approvals = 0;
    int archives = 0;
    // The first flag picks the filled form and the second disables the button from the start, so
    // the three buttons cover filled, outlined and disabled.
    auto *approve = new AssetActionButton(
        AssetAction::of(AssetAction::Kind::approve), true, false, [&approvals] { ++approvals; }, &bar);
    auto *archive = new AssetActionButton(
        AssetAction::of(AssetAction::Kind::archive), false, false, [&archives] { ++archives; }, &bar);
    // Shares the archives counter with the button above, so a count of zero later proves that
    // neither of them performed.
    auto *disabled = new AssetActionButton(
        AssetAction::of(AssetAction::Kind::sendBack), false, true, [&archives] { ++archives; }, &bar);
    layout->addWidget(approve);
    layout->addWidget(archive);
    layout->addWidget(disabled);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    grabAndSave(bar, QStringLiteral("asset-action-buttons"));

    EXPECT_EQ(approve->text(), u"Approve"_qs);
    EXPECT_EQ(assetAccessibleName(*approve), u"Approve"_qs);
    EXPECT_EQ(approve->font().weight(), QFont::Medium);
    EXPECT_EQ(archive->font().weight(), QFont::Normal);
    const QImage filled = approve->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor fill = stoneColor(StoneColor::buttonFill, *approve);
    // A sample near the left edge at half height misses the centred text and would meet a
    // different colour if the fill stopped short.
    EXPECT_TRUE(nearColor(filled.pixelColor(4, filled.height() / 2), fill, 8)) << "filled to the edge, no border";
    EXPECT_GT(assetComponentPixelsNear(filled, stoneColor(StoneColor::buttonText, *approve), 30), 0);
    const QImage outlined = archive->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The middle of the top pixel row avoids the rounded corners and hits the border line; the
    // next sample, further inside, hits the surface fill.
    EXPECT_TRUE(nearColor(outlined.pixelColor(outlined.width() / 2, 0), stoneColor(StoneColor::border, *archive), 12));
    EXPECT_TRUE(nearColor(outlined.pixelColor(4, outlined.height() / 2), stoneColor(StoneColor::surface, *archive), 8));

    QTest::mouseClick(approve, Qt::LeftButton);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_EQ(approvals, 1);
    EXPECT_EQ(archives, 0) << "a disabled button never performs";
    EXPECT_FALSE(disabled->isEnabled());
    const QImage dimmed = disabled->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Drawn half transparent, the border mixes with what lies behind it, so the same spot that
    // matched on the enabled outlined button must no longer match here.
    EXPECT_FALSE(nearColor(dimmed.pixelColor(dimmed.width() / 2, 0), stoneColor(StoneColor::border, *disabled), 6))
        << "half transparent";

    // Qt passes a container's disabling on to its children, so the button must refuse the click
    // without having been disabled itself.
    bar.setEnabled(false);
    EXPECT_FALSE(archive->isEnabled()) << "a disabled container disables it";
    QTest::mouseClick(archive, Qt::LeftButton);
    EXPECT_EQ(archives, 0);
    // Re-enabling a parent restores only the children that were not disabled in their own right,
    // so archive comes back while the send-back button stays off.
    bar.setEnabled(true);
    EXPECT_TRUE(archive->isEnabled());
    EXPECT_FALSE(disabled->isEnabled()) << "its own disabling outlasts the container's";
}
