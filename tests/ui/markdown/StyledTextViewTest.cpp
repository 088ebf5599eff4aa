/*
 * Puts a real StyledTextView in a host widget, gives it text and ranges through setStyledText, and
 * reads the outcome from its document, its heights, its accessible links and the addresses that
 * were opened. The view belongs to its host, which deletes it. Themes and link recorders are
 * declared before the host, so they are destroyed after it and stay valid for as long as the view
 * exists.
 */
#include "ui/markdown/InlineAttributedTextColors.h"
#include "ui/markdown/StyledTextView.h"

#include "tests/ui/design/DesignTestSupport.h"
#include "tests/support/OpenedLinks.h"
#include "ui/design/FontPixelSize.h"

#include <QtCore/QUrl>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Sets both the anchor flag and the address; no colour is given, so the accent seen later is the
// view's own doing.
QTextLayout::FormatRange styledTextLink(int start, int length, const QString &href)
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(href);
    return {start, length, format};
}

QPoint styledTextPointAt(StyledTextView &view, int position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    // cursorRect answers in viewport coordinates and gives the caret in front of the character.
    // Two pixels to the right lands on the character itself, which a click needs in order to hit
    // the link.
    return view.cursorRect(cursor).center() + QPoint(2, 0);
}

TEST(StyledTextView, OnlyHttpsAndMailtoLinksLeaveTheApp)
{
    struct Case
    {
        const char *url;
        bool openable;
    };
    // The same scheme rule for the whole check, in any letter case; an address without a scheme is
    // refused too.
    const Case cases[]{
        {"https://example.com/a", true},
        {"HTTPS://example.com", true},
        {"mailto:a@example.com", true},
        {"MailTo:a@example.com", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com/a", false},
        {"quorell://threads/t1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOpenableLink(QUrl(QString::fromUtf8(c.url))), c.openable) << c.url;

    // Formats come from outside: a link the text carries is checked again on
    // the click, and every link shows in the accent colour.
    test::OpenedLinks links;
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *view = new StyledTextView(&host);
    // The three words start at 0, 7 and 13, so the clicks at 2, 9 and 15 below each land inside a
    // different link.
    view->setStyledText({.text = QStringLiteral("secure plain local"),
        .formats = {styledTextLink(0, 6, QStringLiteral("https://example.com/a")),
            styledTextLink(7, 5, QStringLiteral("http://example.com/b")),
            styledTextLink(13, 5, QStringLiteral("file:///etc/passwd"))}});
    // No layout sizes the view here, so it gets the height its text needs at this width, or a
    // wrapped word could lie outside the area that is clicked.
    view->setGeometry(0, 0, 300, view->heightForWidth(300));
    host.resize(300, 60);
    host.show();
    for (const int position : {2, 9, 15})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, styledTextPointAt(*view, position));
    // Three clicks but one address: the other two links are in the document and still do not open.
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
    QTextCursor cursor(view->document());
    // charFormat describes the character before the cursor, so position 9 reads the "l" of
    // "plain", a link that is coloured although it does not open.
    cursor.setPosition(9);
    EXPECT_EQ(cursor.charFormat().foreground().color(), stoneColor(StoneColor::accent, ColorScheme::light));
}

// The links of every link role a screen reader finds under the interface.
QList<QAccessibleInterface *> accessibleLinksUnder(QAccessibleInterface *accessible)
{
    // Walks the tree depth first, so links come in child order. A null interface ends the loop at
    // once, which makes the recursive call on a missing child harmless; a link's own children are
    // not searched.
    QList<QAccessibleInterface *> links;
    for (int index = 0; accessible && index < accessible->childCount(); ++index) {
        QAccessibleInterface *child = accessible->child(index);
        if (child && child->role() == QAccessible::Link)
            links.append(child);
        else
            links.append(accessibleLinksUnder(child));
    }
    return links;
}

// A screen reader finds the text's links inside it and follows one as a
// click does, its scheme checked again.
TEST(StyledTextView, ItsLinksAreFoundAndFollowedAsLinks)
{
    test::OpenedLinks opened;
    QWidget host;
    auto *view = new StyledTextView(&host);
    // "the venues" is 10 characters from 4, and "local" starts at 18. The names read below come
    // from these ranges, not from the addresses.
    view->setStyledText({.text = QStringLiteral("See the venues or local"),
        .formats = {styledTextLink(4, 10, QStringLiteral("https://example.com/venues")),
            styledTextLink(18, 5, QStringLiteral("file:///etc/passwd"))}});
    view->setGeometry(0, 0, 300, view->heightForWidth(300));
    host.show();
    const QList<QAccessibleInterface *> links = accessibleLinksUnder(QAccessible::queryAccessibleInterface(view));
    // Both links are announced, including the one that will not open. Asserted because the entries
    // are read by index next.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->text(QAccessible::Name), QStringLiteral("the venues"));
    EXPECT_EQ(links[1]->text(QAccessible::Name), QStringLiteral("local"));
    for (QAccessibleInterface *link : links)
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Lets anything the presses queued run before the opened addresses are compared.
    QApplication::processEvents();
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/venues"))});
}

TEST(StyledTextView, ResolvesStoneColoursForItsAppearanceAndSkipsRangesThatDoNotFit)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        auto *view = new StyledTextView(&host);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The text has 10 characters. The range from 6 with length 40 runs past its end and the
        // one from -1 starts before it, so both are dropped whole instead of being cut to fit.
        view->setStyledText({.text = QStringLiteral("faint bold"),
            .formats = {{0, 5, stoneForegroundFormat(StoneColor::textTertiary)}, {6, 4, bold},
                {6, 40, stoneForegroundFormat(StoneColor::error)}, {-1, 3, stoneForegroundFormat(StoneColor::error)}}});
        EXPECT_EQ(view->toPlainText(), QStringLiteral("faint bold"));
        QTextCursor cursor(view->document());
        cursor.setPosition(3);
        EXPECT_EQ(cursor.charFormat().foreground().color(), stoneColor(StoneColor::textTertiary, scheme));
        // Reads character 7, inside "bold". Had the overlong range been cut to fit, the error
        // colour would show here.
        cursor.setPosition(8);
        EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
        EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush)) << "the overlong range is skipped";
    }
}

TEST(StyledTextView, FollowsAnAppearanceChange)
{
    test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *view = new StyledTextView(&host);
    view->setStyledText(
        {.text = QStringLiteral("faint"), .formats = {{0, 5, stoneForegroundFormat(StoneColor::textTertiary)}}});
    // The text is not set again, so the view itself has to resolve the colour role anew when the
    // appearance changes.
    appTheme.setScheme(ColorScheme::dark);
    QTextCursor cursor(view->document());
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().foreground().color(), stoneColor(StoneColor::textTertiary, ColorScheme::dark));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("faint"));
}

TEST(StyledTextView, TakesItsWholeHeightForTheWidthItGets)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new StyledTextView;
    // Forty letters become twenty "w " pairs, giving the line plenty of places to wrap at 120
    // pixels.
    view->setStyledText({.text = QString(40, u'w').replace(QStringLiteral("ww"), QStringLiteral("w "))
            + QStringLiteral("\nsecond paragraph")});
    // The view was made without a parent; being added to the layout hands it to the host.
    layout->addWidget(view);
    // The stretch takes the spare height, so the view gets what it asks for and is not pulled to
    // the full 600.
    layout->addStretch(1);
    host.resize(120, 600);
    host.show();
    // Layouts do their work through events, so the heights are read only after those have run.
    QApplication::processEvents();
    const int narrow = view->height();
    EXPECT_EQ(narrow, view->heightForWidth(120));
    EXPECT_GE(narrow, qCeil(view->document()->size().height()));
    host.resize(600, 600);
    QApplication::processEvents();
    EXPECT_LT(view->height(), narrow) << "fewer lines when wider";
    EXPECT_EQ(view->height(), view->heightForWidth(600));

    // Measures are kept per width, and given up when what they measured
    // changes.
    const int wide = view->height();
    QFont larger = view->font();
    larger.setPixelSize(fontPixelSize(larger) * 2);
    view->setFont(larger);
    // Asked straight after the font change, with no events in between: a height kept for width 600
    // must be dropped at once, not at the next layout.
    const int larger600 = view->heightForWidth(600);
    EXPECT_GT(larger600, wide) << "a larger font";
    view->setStyledText({.text = QStringLiteral("short")});
    EXPECT_LT(view->heightForWidth(600), larger600) << "a shorter text";
    // heightForWidth is already right, but the widget's actual height follows only when the layout
    // has run.
    QApplication::processEvents();
    EXPECT_EQ(view->height(), view->heightForWidth(600));
    EXPECT_EQ(view->minimumSizeHint().height(), view->height()) << "the least height at the width it has";

    view->setWrapping(false);
    // Without wrapping the width no longer depends on the space given, so the hint is the natural
    // width of the longest line.
    EXPECT_EQ(view->sizeHint().width(), qCeil(view->document()->idealWidth()));
}

TEST(StyledTextView, LeavesTheContextMenuToWhatSurroundsIt)
{
    // Counts the menu events that reach it and accepts them, which stops them from travelling
    // further up.
    struct MenuHost : QWidget
    {
        int menus = 0;
        void contextMenuEvent(QContextMenuEvent *event) override
        {
            ++menus;
            event->accept();
        }
    } host;
    auto *view = new StyledTextView(&host);
    view->setStyledText({.text = QStringLiteral("words")});
    view->resize(200, 40);
    host.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport, as a scroll area gets its mouse input there. An event that is not
    // accepted passes from parent to parent, so one menu at the host means neither the viewport
    // nor the view kept it.
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(host.menus, 1);
}

} // namespace
} // namespace quorell
