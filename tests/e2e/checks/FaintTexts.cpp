#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/PaintedContrast.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/checks/Screen.h"

#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell::e2e {

namespace {

// Large text reads at 3:1: 24 px, or 18.66 px bold.
qreal neededFor(const QFont &font)
{
    const int pixels = QFontInfo(font).pixelSize();
    const bool large = pixels >= 24 || (pixels * 100 >= 1866 && font.weight() >= QFont::Bold);
    return large ? 3.0 : 4.5;
}

// A widget that draws a text of its own a person reads.
bool drawsText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().trimmed().isEmpty() && label->pixmap().isNull();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return !button->text().trimmed().isEmpty();
    if (qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QTextEdit *>(&widget)
        || qobject_cast<const QPlainTextEdit *>(&widget))
        return !shownText(widget).isEmpty();
    return false;
}

// The rows, in the widget, of the one line a control or a one-line label
// draws its text on: at the top, the middle or the bottom as it aligns it.
// None for what may hold several lines.
std::optional<std::pair<int, int>> textLineRows(const QWidget &widget)
{
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        if (label->wordWrap() || label->text().contains(u'\n'))
            return std::nullopt;
        vertical = label->alignment() & Qt::AlignVertical_Mask;
    } else if (!qobject_cast<const QAbstractButton *>(&widget) && !qobject_cast<const QLineEdit *>(&widget)) {
        return std::nullopt;
    }
    const QRect box = widget.contentsRect();
    const int line = std::min(widget.fontMetrics().height(), box.height());
    const int top = vertical.testFlag(Qt::AlignTop) ? box.top()
        : vertical.testFlag(Qt::AlignBottom)        ? box.bottom() + 1 - line
                                                    : box.top() + (box.height() - line) / 2;
    return std::pair{top, top + line};
}

// A text scrolled or cut down to a sliver is not read there: a line of it
// must be seen, and for one line, that line itself. Across, the seen part
// must hold three characters besides whatever room the widget keeps beside
// its text (padding, a mark, an icon), which may be all that shows of it.
bool seenEnoughToRead(const Person &person, const QWidget &widget)
{
    const QRect seen = person.seenRect(widget);
    const QFontMetrics metrics = widget.fontMetrics();
    const int beside = std::max(0, widget.width() - metrics.horizontalAdvance(shownText(widget)));
    if (seen.height() < std::min(widget.height(), metrics.height())
        || seen.width() < std::min(widget.width(), beside + metrics.averageCharWidth() * 3))
        return false;
    const auto rows = textLineRows(widget);
    const int top = widget.mapTo(widget.window(), QPoint()).y();
    return !rows || (seen.top() <= top + rows->first && seen.bottom() + 1 >= top + rows->second);
}

// What of a widget's picture holds its words: a button's frame, drawn round
// its panel when it is raised, is no text.
QImage wordsOf(const QWidget &widget, const QImage &picture)
{
    constexpr int frame = 2;
    if (!qobject_cast<const QAbstractButton *>(&widget) || picture.width() <= 4 * frame
        || picture.height() <= 4 * frame)
        return picture;
    return picture.copy(picture.rect().adjusted(frame, frame, -frame, -frame));
}

// A widget or row seen only in part whose seen part shows nothing but its
// ground holds its text in the rest, scrolled or cut out of sight: there is
// no text seen to read.
bool textOutOfSight(const QRect &seen, const QRect &whole, qreal measured)
{
    return seen != whole && measured < 1.01;
}

QString faint(const QWidget &widget, const QString &what, qreal measured, qreal needed)
{
    return Person::describe(&widget)
        + QStringLiteral(": %1 at %2:1, needs %3:1").arg(what).arg(measured, 0, 'f', 2).arg(needed, 0, 'f', 1);
}

// What covers a widget: the one that takes the pointer at its middle, when
// that is not the widget or a part of it, or an opaque one that takes no
// pointer. A text another widget covers reads as faint, and the finding
// says so.
QString coveredBy(const QWidget &widget)
{
    const QWidget &window = *widget.window();
    const QWidget *top = window.childAt(widget.mapTo(&window, widget.rect().center()));
    if (top && top != &widget && !widget.isAncestorOf(top))
        return QStringLiteral(", under ") + Person::describe(top);
    if (widget.visibleRegion().isEmpty())
        return QStringLiteral(", behind an opaque widget");
    return {};
}

// What a text is painted with and through: its colour, and the effects of
// the widgets it is drawn inside, which a check finding nothing drawn
// cannot see in the picture.
QString paintedThrough(const QWidget &widget)
{
    QString text =
        QStringLiteral(", its colour %1").arg(widget.palette().color(widget.foregroundRole()).name(QColor::HexArgb));
    for (const QWidget *up = &widget; up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        const QGraphicsEffect *effect = up->graphicsEffect();
        if (!effect)
            continue;
        text += QStringLiteral(", drawn through a %1%2 on %3")
                    .arg(QString::fromLatin1(effect->metaObject()->className()),
                        effect->isEnabled() ? QString() : QStringLiteral(" turned off"), Person::describe(up));
        if (const auto *fade = qobject_cast<const QGraphicsOpacityEffect *>(effect))
            text += QStringLiteral(" at opacity %1").arg(fade->opacity());
    }
    return text;
}

// The box of a check box or a radio button against what is painted just
// around it.
std::optional<qreal> indicatorContrast(const Screen &screen, const QAbstractButton &button)
{
    const bool check = qobject_cast<const QCheckBox *>(&button) != nullptr;
    if (!check && !qobject_cast<const QRadioButton *>(&button))
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect box = button.style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, &button);
    const QRect inWindow(button.mapTo(button.window(), box.topLeft()), box.size());
    const QRect seen = screen.person().seenRect(button);
    if (!seen.contains(inWindow))
        return std::nullopt;
    // The ground is what lies just outside the box, within the button.
    const QRect around = inWindow.adjusted(-2, -2, 2, 2) & seen;
    const QImage outside = screen.picture(*button.window(), around);
    const QImage inside = screen.picture(*button.window(), inWindow);
    if (outside.isNull() || inside.isNull())
        return std::nullopt;
    const QRgb ground = outside.pixel(0, outside.height() / 2) | 0xff000000u;
    return inkContrastOn(inside, ground);
}

// The thumb of a scroll bar against its groove beyond it, where the groove
// shows on one side of it; none for a bar with nothing to scroll or no
// groove seen beside its thumb.
std::optional<qreal> thumbContrast(const Screen &screen, const QScrollBar &bar)
{
    if (bar.maximum() <= bar.minimum())
        return std::nullopt;
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const auto part = [&](QStyle::SubControl control) {
        const QRect rect = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
        return QRect(bar.mapTo(bar.window(), rect.topLeft()), rect.size()) & screen.person().seenRect(bar);
    };
    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    const QRect groove = part(QStyle::SC_ScrollBarGroove);
    if (thumb.isEmpty() || groove.isEmpty())
        return std::nullopt;
    // The middle of the longer stretch of groove before or after the thumb.
    const bool across = bar.orientation() == Qt::Horizontal;
    const int before = across ? thumb.left() - groove.left() : thumb.top() - groove.top();
    const int after = across ? groove.right() - thumb.right() : groove.bottom() - thumb.bottom();
    constexpr int stretchNeeded = 4;
    if (std::max(before, after) < stretchNeeded)
        return std::nullopt;
    const QPoint middle = groove.center();
    const QPoint onGroove = across
        ? QPoint(before > after ? (groove.left() + thumb.left()) / 2 : (thumb.right() + groove.right()) / 2, middle.y())
        : QPoint(middle.x(),
            before > after ? (groove.top() + thumb.top()) / 2 : (thumb.bottom() + groove.bottom()) / 2);
    const QImage ground = screen.picture(*bar.window(), QRect(onGroove, QSize(1, 1)));
    const QImage inside = screen.picture(*bar.window(), thumb);
    if (ground.isNull() || inside.isNull())
        return std::nullopt;
    return inkContrastOn(inside, ground.pixel(0, 0) | 0xff000000u);
}

} // namespace

Findings faintTexts(const Screen &screen)
{
    Findings found;
    const Person &person = screen.person();
    for (const QWidget *widget : screen.seenWidgets()) {
        // Greyed-out controls are exempt: they are not to be read as active.
        if (!widget->isEnabled() || !person.seesFully(*widget))
            continue;
        if (const auto *bar = qobject_cast<const QTabBar *>(widget)) {
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (!bar->isTabVisible(tab) || !bar->isTabEnabled(tab))
                    continue;
                const QRect rect(bar->mapTo(bar->window(), bar->tabRect(tab).topLeft()), bar->tabRect(tab).size());
                const qreal measured = inkContrastIn(screen.picture(*bar->window(), rect & person.seenRect(*bar)));
                if (const qreal needed = neededFor(bar->font()); measured < needed)
                    found.append({ScreenCheck::contrast,
                        faint(*bar, QStringLiteral("the tab \"") + bar->tabText(tab) + u'"', measured, needed)});
            }
            continue;
        }
        // A thumb that can't be told from its groove hides where the page is
        // and how much of it there is.
        if (const auto *bar = qobject_cast<const QScrollBar *>(widget)) {
            if (const auto thumb = thumbContrast(screen, *bar); thumb && *thumb < 3.0)
                found.append({ScreenCheck::contrast, faint(*widget, QStringLiteral("its thumb"), *thumb, 3.0)});
            continue;
        }
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (const auto box = indicatorContrast(screen, *button); box && *box < 3.0)
                found.append({ScreenCheck::contrast, faint(*widget, QStringLiteral("its box"), *box, 3.0)});
        }
        if (!drawsText(*widget) || !seenEnoughToRead(person, *widget))
            continue;
        const qreal measured = inkContrastIn(wordsOf(*widget, screen.pictureOf(*widget)));
        if (textOutOfSight(person.seenRect(*widget), QRect(widget->mapTo(widget->window(), QPoint()), widget->size()),
                measured))
            continue;
        if (const qreal needed = neededFor(widget->font()); measured < needed)
            found.append({ScreenCheck::contrast,
                faint(*widget, QStringLiteral("its text"), measured, needed) + coveredBy(*widget)
                    + paintedThrough(*widget)});
    }
    for (const SeenItem &item : person.seenItems()) {
        if (item.text.isEmpty() || !item.view->isEnabled())
            continue;
        const QRect seen = person.seenRect(item);
        const qreal measured = inkContrastIn(screen.picture(*item.view->window(), seen));
        const QRect row = item.view->visualRect(item.index);
        if (textOutOfSight(seen, QRect(item.view->viewport()->mapTo(item.view->window(), row.topLeft()), row.size()),
                measured))
            continue;
        if (const qreal needed = neededFor(item.view->font()); measured < needed)
            found.append({ScreenCheck::contrast,
                faint(*item.view, QStringLiteral("the row \"") + item.text.left(40) + u'"', measured, needed)});
    }
    return found;
}

} // namespace quorell::e2e
