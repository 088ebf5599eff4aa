#include "tests/e2e/checks/Controls.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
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
    if (!button)
        return false;
    // A tool button draws its text only when it has no picture.
    if (const auto *tool = qobject_cast<const QToolButton *>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return true;
    // A button no larger than an icon has no room for a word: whatever its
    // text, it draws a picture. A wider one paints its words, if not as its
    // text then itself.
    const QSize size = button->size();
    return size.width() <= 48 && size.width() <= size.height() * 3 / 2 + 4;
}

bool isPartOfAControl(const QWidget &widget)
{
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
