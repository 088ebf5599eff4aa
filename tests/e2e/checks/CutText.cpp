/*
 * Works out for each seen widget how much room its text needs, how much it has and where the text
 * lands, and tells of texts that do not fit. Labels, buttons and fields each have their own
 * measuring, then share cutIn for the verdict; tab bars and menu bars are judged entry by entry
 * from the rectangles the bar gives them. An empty string from a measure means no fault, and
 * cutTexts drops it.
 */
#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace quorell::e2e {

namespace {

QString withoutMnemonic(QString text)
{
    // Searching on from at + 1 steps over the character after the removed one, so "&File" becomes
    // "File" and "Save && Close" keeps one ampersand. An ampersand at the very end stays.
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 1))
        text.remove(at, 1);
    return text;
}

// Cut on purpose: the text ends where it is elided and the full text is in
// the tooltip, or the widget draws it elided itself with the full text there.
bool elidedOnPurpose(const QWidget &widget, const QString &text)
{
    const QString tip = widget.toolTip().simplified();
    if (tip.isEmpty())
        return false;
    const QString shown = text.simplified();
    if (tip.contains(shown))
        return true;
    const qsizetype ellipsis = shown.indexOf(u'\u2026');
    // "Quarterly rep…" passes with the tooltip "Quarterly report", as the part before the ellipsis
    // begins it. A text that starts with the ellipsis has nothing to compare and does not pass.
    return ellipsis > 0 && tip.startsWith(shown.left(ellipsis).trimmed());
}

QString quoted(const QString &text)
{
    return u'"' + text.simplified().left(60) + u'"';
}

// The room a text takes and where it stands in the rectangle it is drawn in.
struct TextBlock
{
    QSize needs;
    QRect placed;
};

TextBlock labelBlock(const QLabel &label)
{
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    QSize needs;
    if (label.wordWrap()) {
        // A wrapping label takes the width it is given, so only its height can fail.
        // heightForWidth includes what surrounds the text: with a label 40 px high, a room of 32
        // and an answer of 56, the text needs 48.
        needs = QSize(room.width(), label.heightForWidth(label.width()) - (label.height() - room.height()));
    } else if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        // A document's default margin would be counted as text and make a fitting label seem too
        // small.
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        needs = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    } else {
        const QFontMetrics metrics = label.fontMetrics();
        const QStringList lines = label.text().split(u'\n');
        int widest = 0;
        // An ampersand marks a shortcut only in a label with a buddy; elsewhere it is drawn and
        // must be measured.
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(label.buddy() ? withoutMnemonic(line) : line));
        needs = QSize(widest, int(lines.size()) * metrics.height());
    }
    // The placed rectangle is held within the room, so it serves only to find clipping from
    // outside. Text larger than the room is found by comparing needs, which stays unbounded.
    const QSize drawn = needs.boundedTo(room.size());
    return {needs, QStyle::alignedRect(label.layoutDirection(), label.alignment(), drawn, room)};
}

// The fault of a text that needs needs and has room, drawn at placed in the widget.
QString cutIn(const QWidget &widget, const QString &text, QSize needs, QSize room, const QRect &placed)
{
    // This comes first because a text elided with its tooltip is excused from all the checks
    // below, clipping included.
    if (elidedOnPurpose(widget, text))
        return {};
    // A pixel either way is the rounding of fractional advances.
    if (needs.width() > room.width() + 1)
        return Person::describe(&widget)
            + QStringLiteral(" needs %1 px across for %2 and has %3")
                  .arg(needs.width())
                  .arg(quoted(text))
                  .arg(room.width());
    if (needs.height() > room.height() + 1)
        return Person::describe(&widget)
            + QStringLiteral(" needs %1 px down for %2 and has %3")
                  .arg(needs.height())
                  .arg(quoted(text))
                  .arg(room.height());
    // placed is in the widget's own coordinates, while clippingAround compares rectangles in those
    // of the window.
    const QRect inWindow(widget.mapTo(widget.window(), placed.topLeft()), placed.size());
    if (const QWidget *clip = clippingAround(widget, inWindow))
        return Person::describe(&widget) + QStringLiteral(" shows %1 partly outside ").arg(quoted(text))
            + Person::describe(clip);
    return {};
}

QString cutLabel(const QLabel &label)
{
    // A label showing a picture has no text to measure.
    if (label.text().trimmed().isEmpty() || !label.pixmap().isNull())
        return {};
    const TextBlock block = labelBlock(label);
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    return cutIn(label, label.text(), block.needs, room.size(), block.placed);
}

QString cutButton(const QAbstractButton &button)
{
    const QString text = withoutMnemonic(button.text());
    if (text.trimmed().isEmpty() || isIconOnlyButton(button))
        return {};
    const QFontMetrics metrics = button.fontMetrics();
    QRect room = button.rect();
    if (qobject_cast<const QCheckBox *>(&button) || qobject_cast<const QRadioButton *>(&button)) {
        // The style decides how much the box and its gap take, so it is asked for the contents
        // rectangle with the button's own text and icon filled in.
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        const auto element =
            qobject_cast<const QCheckBox *>(&button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        room = button.style()->subElementRect(element, &option, &button);
    } else if (!button.icon().isNull()) {
        const auto *tool = qobject_cast<const QToolButton *>(&button);
        const bool under = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
        // The icon takes height when the text stands under it and width when it stands beside it.
        // A 16 px icon in a button 100 px wide leaves 100 - 16 - 4 = 80 px for the text.
        if (under)
            room.setTop(room.top() + button.iconSize().height());
        else if (!tool || tool->toolButtonStyle() != Qt::ToolButtonTextOnly)
            room.setLeft(room.left() + button.iconSize().width() + 4);
    }
    QSize needs(metrics.horizontalAdvance(text), metrics.height());
    // A button that wraps its text, as a title does, needs the lines its width leaves.
    if (button.hasHeightForWidth())
        needs = QSize(std::min(needs.width(), room.width()),
            metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text).height());
    return cutIn(button, text, needs, room.size(),
        QStyle::alignedRect(button.layoutDirection(), Qt::AlignCenter, needs.boundedTo(room.size()), room));
}

QString cutField(const QLineEdit &field)
{
    const QFontMetrics metrics = field.fontMetrics();
    QStyleOptionFrame option;
    option.initFrom(&field);
    const QRect room = field.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                           .marginsRemoved(field.textMargins())
                           .adjusted(2, 0, -2, 0);
    // What is typed scrolls within the field; a placeholder must fit.
    const QString shown = field.text().isEmpty() ? field.placeholderText() : QString();
    // Typed text counts as 0 px wide, so only its line height is checked. Its placed rectangle is
    // then empty, and clippingAround finds nothing to report for it.
    const QSize needs(shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown), metrics.height());
    return cutIn(field, shown.isEmpty() ? field.text() : shown, needs, room.size(),
        QStyle::alignedRect(field.layoutDirection(), field.alignment(), needs.boundedTo(room.size()), room));
}

QStringList cutTabs(const QTabBar &bar)
{
    QStringList cut;
    const QFontMetrics metrics = bar.fontMetrics();
    for (int tab = 0; tab < bar.count(); ++tab) {
        if (!bar.isTabVisible(tab))
            continue;
        const QString text = withoutMnemonic(bar.tabText(tab));
        const QRect rect = bar.tabRect(tab);
        const int needs =
            metrics.horizontalAdvance(text) + (bar.tabIcon(tab).isNull() ? 0 : bar.iconSize().width() + 4);
        // A tooltip holding the whole text excuses the tab both for being narrow and for being
        // scrolled away. A tab without text is skipped here too, since any string contains the
        // empty one.
        const bool explained = bar.tabToolTip(tab).simplified().contains(text.simplified());
        if (explained)
            continue;
        if (!bar.rect().contains(rect))
            cut.append(Person::describe(&bar) + QStringLiteral(" scrolls its tab %1 out of sight").arg(quoted(text)));
        else if (rect.width() < needs + 4)
            cut.append(Person::describe(&bar)
                + QStringLiteral(" gives its tab %1 %2 px and it needs %3")
                      .arg(quoted(text))
                      .arg(rect.width())
                      .arg(needs));
    }
    return cut;
}

QStringList cutMenuTitles(const QMenuBar &bar)
{
    QStringList cut;
    for (const QAction *action : bar.actions()) {
        if (!action->isVisible() || action->text().isEmpty())
            continue;
        const QRect rect = bar.actionGeometry(const_cast<QAction *>(action));
        // A title counts as shown only when its whole rectangle lies within the bar; one given no
        // area at all is told as well.
        if (rect.isEmpty() || !bar.rect().contains(rect))
            cut.append(Person::describe(&bar)
                + QStringLiteral(" has no room for its menu %1").arg(quoted(withoutMnemonic(action->text()))));
    }
    return cut;
}

} // namespace

Findings cutTexts(const Screen &screen)
{
    Findings found;
    // Shared by single results and lists, so each measure may return an empty string without its
    // caller checking.
    const auto add = [&found](const QString &what) {
        if (!what.isEmpty())
            found.append({ScreenCheck::cutText, what});
    };
    for (const QWidget *widget : screen.seenWidgets()) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            add(cutLabel(*label));
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            add(cutButton(*button));
        else if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            add(cutField(*field));
        else if (const auto *bar = qobject_cast<const QTabBar *>(widget))
            std::ranges::for_each(cutTabs(*bar), add);
        else if (const auto *menus = qobject_cast<const QMenuBar *>(widget))
            std::ranges::for_each(cutMenuTitles(*menus), add);
    }
    return found;
}

} // namespace quorell::e2e
