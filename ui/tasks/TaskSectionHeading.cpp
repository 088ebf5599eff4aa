#include "ui/tasks/TaskSectionHeading.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *taskSectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Before the text: a label's first text makes its accessible interface.
    markAsAccessibleHeading(*label);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appTitle2Semibold(label));
    // Room above a heading parts it from the section before.
    label->setContentsMargins(0, 16, 0, 4);
    label->setText(text);
    return label;
}

} // namespace quorell
