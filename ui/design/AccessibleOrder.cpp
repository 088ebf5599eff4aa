#include "ui/design/AccessibleOrder.h"

#include <QtCore/QList>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

void laidOutChildren(const QLayout &layout, const QWidget &parent, QList<QWidget *> &children)
{
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem *item = layout.itemAt(index);
        if (QWidget *child = item->widget(); child && child->parentWidget() == &parent)
            children.append(child);
        else if (const QLayout *nested = item->layout())
            laidOutChildren(*nested, parent, children);
    }
}

} // namespace

void orderChildrenAsLaidOut(QWidget &widget)
{
    const QLayout *layout = widget.layout();
    if (!layout)
        return;
    QList<QWidget *> children;
    laidOutChildren(*layout, widget, children);
    // Each goes just below the one after it; the last keeps its place, so
    // that nothing moves above what stood over the rows.
    for (qsizetype index = children.size() - 2; index >= 0; --index)
        children[index]->stackUnder(children[index + 1]);
}

} // namespace quorell
