#include "ui/design/Symbols.h"

#include "tests/ui/SavedGrab.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace quorell {
namespace {

// Every symbol the shell and the design system name.
const char *const everySymbolName[] = {
    "sidebar.leading",
    "sidebar.trailing",
    "square.and.pencil",
    "ellipsis.circle",
    "gearshape",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "xmark",
    "xmark.circle.fill",
    "checkmark",
    "magnifyingglass",
    "textformat",
    "questionmark.text.page",
    "list.bullet.rectangle",
    "doc.on.doc",
    "key",
    "puzzlepiece.extension",
    "brain.head.profile",
    "chart.bar.xaxis",
    "laptopcomputer",
    "paintbrush",
    "bell",
    "person.crop.circle",
    "info.circle",
    "house",
    "plus",
    "trash",
    "pencil",
    "archivebox",
    "tray",
    "folder",
    "person.2",
    "sparkles",
    "clock",
    "checklist",
    "person.fill",
    "person.2.fill",
    "plus.circle.fill",
    "minus.circle",
    "paperplane",
    // The sidebar's switcher and places.
    "chevron.up.chevron.down",
    "square.grid.2x2",
    "checkmark.circle",
    "books.vertical",
    "photo.on.rectangle.angled",
    "calendar.badge.clock",
    // The timeline's local status rows.
    "arrow.triangle.2.circlepath",
    "arrow.clockwise.circle",
    "wifi.exclamationmark",
    "arrow.uturn.forward.circle",
    "wifi.slash",
    "server.rack",

    // Attachments and generated images.
    "photo",
    "doc",
    "photo.badge.exclamationmark",

    // The composer's draft from another device.
    "iphone",
    "ipad",

    // The narrow layout's tab bar.
    "waveform.path.ecg",

    // The message bubble.
    "stop.circle",
    "arrowshape.turn.up.left.fill",
    "chevron.right",
    "arrow.clockwise",

    // Thread link cards.
    "bubble.left.and.bubble.right",

    // The symbols a new wyrle's icon is suggested from.
    "briefcase",
    "book.closed",
    "flask",
    "graduationcap",
    "hammer",
    "leaf",
    "heart",
    "airplane",
    "cart",
    "banknote",
    "camera",
    "music.note",
    "dumbbell",
    "building.2",

    // Artifact cards and their CI checks.
    "checkmark.seal.fill",
    "xmark.octagon.fill",
    "arrow.triangle.branch",
    "doc.text",
    "doc.text.magnifyingglass",
    "arrow.up.right.square",
    "square.and.arrow.up",
    "arrow.down.circle",

    // Approval cards and their record lines.
    "chevron.up",
    "chevron.down",
    "xmark.circle",

    // The work trace's open tasks, the steering overlay and the steer prompt after a stop.
    "circle",
    "pause.fill",
    "questionmark",
    "arrow.forward",
    "arrow.up",
    "checkmark.circle.fill",
    "arrow.uturn.right.circle.fill",

    // Agent faces, provider badges and the composer's hand-off switch.
    "cpu",
    "key.fill",
    "arrow.left.arrow.right",

    // The provider setup card.
    "key.horizontal",
    "key.slash",
    "antenna.radiowaves.left.and.right.slash",
    "switch.2",
    "lock.shield",

    // The onboarding's encryption step.
    "lock.fill",

    // The composer's voice and send controls, reply banner and "@" suggestions.
    "mic",
    "mic.fill",
    "stop.fill",
    "person",
    "arrowshape.turn.up.left",

    // The composer's Claude permission chips.
    "hand.raised",
    "list.bullet.clipboard",
    "bolt",

    // The key sync screen.
    "icloud",
    "icloud.and.arrow.down",
    "checkmark.shield",

    // The Activity page's budget alerts.
    "dollarsign.circle.fill",
};

struct InkCount
{
    int inked = 0;  // fully covered pixels
    int offInk = 0; // mostly covered pixels of another colour
    int maxAlpha = 0;
};

InkCount countInk(const QImage &image, const QColor &ink)
{
    InkCount count;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            count.maxAlpha = std::max(count.maxAlpha, pixel.alpha());
            if (pixel.alpha() == 255)
                ++count.inked;
            // Edges are blended: their colour is exact only up to rounding.
            const int distance = std::max({std::abs(pixel.red() - ink.red()), std::abs(pixel.green() - ink.green()),
                std::abs(pixel.blue() - ink.blue())});
            if (pixel.alpha() >= 128 && distance > 2)
                ++count.offInk;
        }
    }
    return count;
}

TEST(Symbols, EveryNamedSymbolDrawsInItsInk)
{
    const QColor ink(QStringLiteral("#2f6fd6"));
    for (const char *name : everySymbolName) {
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(hasSymbol(symbol)) << name;
        const QIcon icon = symbolIcon(symbol, ink);
        ASSERT_FALSE(icon.isNull()) << name;
        const InkCount count = countInk(icon.pixmap(QSize(48, 48)).toImage(), ink);
        EXPECT_GT(count.inked, 40) << name;
        EXPECT_EQ(count.offInk, 0) << name;
    }
}

TEST(Symbols, UnknownNamesGiveEmptyIcons)
{
    for (const QString &name : {QString(), QStringLiteral("no.such.symbol"), QStringLiteral("XMARK"),
             QStringLiteral("../symbols/xmark"), QStringLiteral("xmark.svg"), QStringLiteral("xmark ")}) {
        EXPECT_FALSE(hasSymbol(name)) << name.toStdString();
        EXPECT_TRUE(symbolIcon(name, Qt::black).isNull()) << name.toStdString();
    }
}

TEST(Symbols, DrawnAtTheDevicePixelSizeAndFainterWhenDisabled)
{
    const QIcon icon = symbolIcon(u"checkmark", Qt::black);
    const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);

    const InkCount normal = countInk(icon.pixmap(QSize(32, 32)).toImage(), Qt::black);
    const InkCount disabled = countInk(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), Qt::black);
    EXPECT_EQ(normal.maxAlpha, 255);
    EXPECT_GT(disabled.maxAlpha, 0);
    EXPECT_LT(disabled.maxAlpha, 160);
}

// Every symbol, large and at a toolbar's size, with its name, in light and
// dark, for a person to look at.
TEST(Symbols, ContactSheet)
{
    constexpr int columns = 6;
    constexpr QSize cell(180, 96);
    const int rows = int(std::size(everySymbolName) + columns - 1) / columns;
    QImage sheet(cell.width() * columns * 2, cell.height() * rows, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    const struct
    {
        QColor background;
        QColor ink;
        int left;
    } schemes[] = {
        {QColor(0xfafaf9), QColor(0x1c1917), 0},
        {QColor(0x1c1917), QColor(0xf5f5f4), cell.width() * columns},
    };
    for (const auto &scheme : schemes) {
        painter.fillRect(scheme.left, 0, cell.width() * columns, sheet.height(), scheme.background);
        painter.setPen(scheme.ink);
        for (int index = 0; index < int(std::size(everySymbolName)); ++index) {
            const QString name = QString::fromLatin1(everySymbolName[index]);
            const QPoint corner(scheme.left + index % columns * cell.width(), index / columns * cell.height());
            const QIcon icon = symbolIcon(name, scheme.ink);
            icon.paint(&painter, QRect(corner + QPoint(50, 10), QSize(48, 48)));
            icon.paint(&painter, QRect(corner + QPoint(116, 26), QSize(16, 16)));
            painter.drawText(QRect(corner + QPoint(0, 64), QSize(cell.width(), 24)), Qt::AlignCenter, name);
        }
    }
    painter.end();
    EXPECT_TRUE(test::saveGrab(sheet, QStringLiteral("SymbolsContactSheet")));
}

} // namespace
} // namespace quorell
