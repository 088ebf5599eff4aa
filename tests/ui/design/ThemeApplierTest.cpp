/*
 * Shows widgets, changes either the choice held by a ThemeManager or the scheme a system source
 * reports, and reads the outcome back as pixels of the grabbed windows. A ThemeApplier is given
 * both inputs on construction, and its work shows in the style and the palettes of the whole
 * application. That state outlives a single test, so the fixture keeps the palette it found and
 * puts it back. The system's side is played either by a fake set by hand or by a source that reads
 * the application palette.
 */
#include "ui/design/ThemeApplier.h"

#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/FakeSystemColorScheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PaletteSystemColorScheme.h"
#include "ui/design/StoneStyle.h"
#include "ui/design/ThemeManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace quorell {
namespace {

// A window and a sheet over it, each filling its background; what a person
// would see is saved beside the build.
class ThemedWindows
{
public:
    ThemedWindows()
    {
        window.setObjectName(QStringLiteral("themedWindow"));
        window.setAutoFillBackground(true);
        // Fixed sizes keep the layout from deciding how large the grabs are; the pixel read at (2,
        // 2) stays near the corner, away from the label and the button.
        window.setFixedSize(240, 120);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Stone"), &window));
        layout->addWidget(new QPushButton(QStringLiteral("Button"), &window));
        sheet->setFixedSize(120, 60);
        sheet->setWindowModality(Qt::WindowModal);
        window.show();
        sheet->show();
    }

    QColor windowPixel(const QString &grabName)
    {
        const QImage image = window.grab().toImage();
        const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
        // QImage::save does not create directories, so the folder has to exist first; mkpath does
        // nothing when it already does.
        grabs.mkpath(QStringLiteral("."));
        image.save(grabs.filePath(grabName + QStringLiteral(".png")));
        // The grabbed image is measured in device pixels while the point is logical: at a ratio of
        // 2, the point (2, 2) is read at (4, 4).
        return image.pixelColor(QPoint(2, 2) * image.devicePixelRatio());
    }
    QColor sheetPixel() const
    {
        const QImage image = sheet->grab().toImage();
        return image.pixelColor(QPoint(2, 2) * image.devicePixelRatio());
    }

    QWidget window;
    // Owned by the window, which deletes it, so it must be declared after it. A dialog is still a
    // window of its own and does not inherit a palette set on its parent, which is why its pixel
    // is checked separately.
    QDialog *sheet = new QDialog(&window);
};

// Both backgrounds are asked for by explicit scheme, so what the tests compare with does not move
// with the theme being applied.
const QColor lightBackground = stoneColor(StoneColor::background, ColorScheme::light);
const QColor darkBackground = stoneColor(StoneColor::background, ColorScheme::dark);

class ThemeApplierTest : public ::testing::Test
{
protected:
    // The locals of a test body, the applier among them, are destroyed before the fixture, so
    // nothing recolours the application after the palette is put back.
    ~ThemeApplierTest() override
    {
        // Setting the application palette also drops the class palettes.
        QApplication::setPalette(m_systemPalette);
    }

    test::FakeUserDefaults defaults;
    // Takes the defaults above on construction, so the order of these two members matters.
    ThemeManager theme{defaults};

private:
    // Read while the fixture is built, before a test body can replace the application palette.
    const QPalette m_systemPalette = QGuiApplication::palette();
};

TEST_F(ThemeApplierTest, followsTheChoiceAndTheSystemInEveryOpenWindow)
{
    test::FakeSystemColorScheme system;
    system.setColorScheme(ColorScheme::dark);
    QList<ColorScheme> followed; // outlives the windows that report to it
    // Opened before the applier exists: the first checks show that windows already on screen are
    // recoloured, not just those that come later.
    ThemedWindows windows;
    // No choice has been stored, so the manager stands at system and the fake's dark scheme
    // decides.
    const ThemeApplier applier(theme, system);
    const auto *style = qobject_cast<const StoneStyle *>(QApplication::style());
    // Stops the test here on failure, since the next line dereferences the pointer.
    ASSERT_TRUE(style);
    EXPECT_EQ(style->baseStyle()->name(), QStringLiteral("fusion"));
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierSystemDark")), darkBackground);
    EXPECT_EQ(windows.sheetPixel(), darkBackground);
    EXPECT_EQ(stoneColor(StoneColor::text, *windows.window.findChild<QLabel *>()),
        stoneColor(StoneColor::text, ColorScheme::dark));

    // What bakes colours in hears of each change of scheme, once.
    followColorScheme(*windows.window.findChild<QLabel *>(),
        [&followed](ColorScheme scheme) { followed.append(scheme); });

    theme.setAppearance(RoomAppearance::light);
    EXPECT_EQ(applier.effectiveScheme(), ColorScheme::light);
    // Dark was reported on subscribing, with no change needed; the one change since then added
    // light. A second report of the same change would make the list longer and fail here.
    EXPECT_EQ(followed, QList<ColorScheme>({ColorScheme::dark, ColorScheme::light}));
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierLight")), lightBackground);
    EXPECT_EQ(windows.sheetPixel(), lightBackground);

    // The choice wins over the system until the person goes back to it.
    system.setColorScheme(ColorScheme::dark);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierLight")), lightBackground);
    // Going back to system makes the scheme last set on the fake count again, here dark.
    theme.setAppearance(RoomAppearance::system);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierSystemDark")), darkBackground);
    EXPECT_EQ(windows.sheetPixel(), darkBackground);

    // Now the change comes from the system's side alone, with no call on the manager.
    system.setColorScheme(ColorScheme::light);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierSystemLight")), lightBackground);

    // A window opened later starts in the current scheme.
    theme.setAppearance(RoomAppearance::dark);
    ThemedWindows later;
    EXPECT_EQ(later.windowPixel(QStringLiteral("ThemeApplierDark")), darkBackground);
}

// Copies the current application palette and replaces the window colour alone, with a grey dark or
// light enough for the palette-reading source to tell the schemes apart.
QPalette systemPaletteOf(ColorScheme scheme)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window,
        scheme == ColorScheme::dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
    return palette;
}

TEST_F(ThemeApplierTest, readsTheSystemPaletteAndKeepsTheStoneColoursAcrossItsChanges)
{
    // Set before the source is made, so that the first scheme it reads is known to be light
    // whatever the desktop running the tests uses.
    QApplication::setPalette(systemPaletteOf(ColorScheme::light));
    PaletteSystemColorScheme system;
    ThemedWindows windows;
    const ThemeApplier applier(theme, system);
    EXPECT_EQ(system.colorScheme(), ColorScheme::light);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierPlatformLight")), lightBackground);
    // The stone colours are set per widget class: the system's stay readable.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));

    int changes = 0;
    QObject::connect(&system, &SystemColorScheme::changed, [&changes] { ++changes; });
    theme.setAppearance(RoomAppearance::dark);
    // A choice made in the application must not look like a change of the system. It would if the
    // applier wrote its dark colours into the application palette, which this source reads.
    EXPECT_EQ(changes, 0);

    // The system's theme changes: as on the desktop, the application palette
    // is replaced, which drops the palettes set per class.
    QApplication::setPalette(systemPaletteOf(ColorScheme::dark));
    // One replacement of the palette counts as one change, even though the stone colours have to
    // be set again in answer to it.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(system.colorScheme(), ColorScheme::dark);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierPlatformDark")), darkBackground);

    // The two inputs now disagree, a light choice over a dark system, and the choice must decide.
    theme.setAppearance(RoomAppearance::light);
    QApplication::setPalette(systemPaletteOf(ColorScheme::dark));
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierPlatformLight")), lightBackground);
}

// A picker's list is a window of its own, which Qt paints as a menu: it
// takes the stone colours too, the chosen row in the selection colour, in
// either scheme, and again after the scheme changed.
TEST_F(ThemeApplierTest, aPickersListTakesTheStoneColours)
{
    test::FakeSystemColorScheme system;
    const ThemeApplier applier(theme, system);
    QWidget window;
    auto *picker = new QComboBox(&window);
    picker->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
    // Row 1 becomes the current one, so it is the row drawn as selected when the list opens, while
    // row 2 stays an ordinary row.
    picker->setCurrentIndex(1);
    picker->setGeometry(10, 10, 160, picker->sizeHint().height());
    window.resize(240, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Dark comes first and light second on the same picker, so the second pass checks a list that
    // has already been shown in another scheme.
    for (const RoomAppearance appearance : {RoomAppearance::dark, RoomAppearance::light}) {
        const ColorScheme scheme = appearance == RoomAppearance::dark ? ColorScheme::dark : ColorScheme::light;
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        theme.setAppearance(appearance);
        picker->showPopup();
        QAbstractItemView *list = picker->view();
        // The list lives in a popup window apart from the picker's, so it needs a wait of its own
        // before it is grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QImage picture = list->window()->grab().toImage();
        test::saveGrab(picture,
            scheme == ColorScheme::dark ? QStringLiteral("ThemeApplierPickerDark")
                                        : QStringLiteral("ThemeApplierPickerLight"));
        // Row rectangles are given relative to the viewport, but the picture covers the whole
        // popup window; this offset leads from one to the other.
        const QPoint origin = list->viewport()->mapTo(list->window(), QPoint());
        const auto groundOf = [&](int row) {
            // Past the text, at the row's end.
            const QRect rect = list->visualRect(picker->model()->index(row, 0)).translated(origin);
            // A row can be wider than the visible part of the list. With a row ending at 200 and a
            // viewport ending at 150, the pixel is taken at 148, still inside the picture.
            const int end = std::min(rect.right(),
                list->viewport()->mapTo(list->window(), list->viewport()->rect().topRight()).x());
            return picture.pixelColor(QPoint(end - 2, rect.center().y()) * picture.devicePixelRatio());
        };
        // Names such as #rrggbb are compared so that a failure prints readable colours, and so
        // that differences in how a QColor stores its value do not count.
        EXPECT_EQ(groundOf(1).name(), stoneColor(StoneColor::selection, scheme).name()) << "the chosen row";
        EXPECT_EQ(groundOf(2).name(), stoneColor(StoneColor::background, scheme).name()) << "another row";
        // Closed before the next pass, so that the scheme changes while the list is hidden and the
        // list is opened afresh.
        picker->hidePopup();
    }
}

TEST_F(ThemeApplierTest, leavesTheSystemPaletteBehindWhenItGoes)
{
    QApplication::setPalette(systemPaletteOf(ColorScheme::light));
    test::FakeSystemColorScheme system;
    ThemedWindows windows;
    // Held in an optional so that it can be destroyed halfway through the test while the windows
    // stay open.
    std::optional<ThemeApplier> applier(std::in_place, theme, system);
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierLight")), lightBackground);
    applier.reset();
    // With the stone colours gone, the window falls back to the application palette, whose window
    // colour is the light grey set at the start.
    EXPECT_EQ(windows.windowPixel(QStringLiteral("ThemeApplierGone")), QColor(0xF0, 0xF0, 0xF0));
}

} // namespace
} // namespace quorell
