#include "tests/e2e/checks/Controls.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

namespace quorell::e2e {

bool isControl(const QWidget &widget)
{
    if (qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QLineEdit *>(&widget)
        || qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSlider *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QTabBar *>(&widget)
        || qobject_cast<const QAbstractItemView *>(&widget))
        return true;
    if (const auto *text = qobject_cast<const QTextEdit *>(&widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(&widget))
        return !text->isReadOnly();
    return false;
}

bool isIconOnlyButton(const QWidget &widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(&widget);
    // A check box's or a radio button's box is no picture of its own.
    if (!button || qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
        return false;
    // A tool button shown as an icon draws its picture, whatever its text
    // says to a screen reader.
    const auto *tool = qobject_cast<const QToolButton *>(button);
    const bool iconStyle = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
    if (iconStyle && !tool->icon().isNull())
        return true;
    // One no larger than an icon draws a picture; a wider one paints its
    // words itself (a row, a chip, a pop-up button).
    const QSize size = button->size();
    const bool iconSized = size.width() <= 48 && size.width() <= size.height() * 3 / 2 + 4;
    return iconSized && (iconStyle || button->text().trimmed().isEmpty());
}

bool isPartOfAControl(const QWidget &widget)
{
    // A table's header is part of the table, even one that heads the
    // several tables of a list's sections.
    if (qobject_cast<const QHeaderView *>(&widget))
        return true;
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(up) || qobject_cast<const QLineEdit *>(up)
            || qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up))
            return true;
    }
    return false;
}

QString accessibleName(const QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

namespace {

// The scroll view whose viewport the widget is, if it is one.
const QAbstractScrollArea *scrollViewOf(const QWidget &viewport)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(viewport.parentWidget());
    return area && area->viewport() == &viewport ? area : nullptr;
}

bool canScroll(const QAbstractScrollArea &area)
{
    const QScrollBar *down = area.verticalScrollBar();
    const QScrollBar *across = area.horizontalScrollBar();
    return down->maximum() > down->minimum() || across->maximum() > across->minimum();
}

} // namespace

const QWidget *clippingAround(const QWidget &widget, const QRect &covers)
{
    const QWidget *top = widget.window();
    QRect left = covers;
    for (const QWidget *up = &widget; up != top && !left.isEmpty();) {
        up = up->parentWidget();
        const QRect around(up->mapTo(top, QPoint(0, 0)), up->size());
        if (around.contains(left))
            continue;
        if (const QAbstractScrollArea *area = scrollViewOf(*up); area && canScroll(*area)) {
            // What lies beyond the viewport can be scrolled to; what lies in
            // it must still be seen through what is around the scroll view.
            left &= around;
            continue;
        }
        return up;
    }
    return nullptr;
}

} // namespace quorell::e2e
