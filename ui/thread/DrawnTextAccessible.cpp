/*
 * Answers a request for the name by calling the stored function and leaves other kinds of text to
 * QAccessibleWidget.
 */
#include "ui/thread/DrawnTextAccessible.h"

namespace quorell {

DrawnTextAccessible::DrawnTextAccessible(QWidget *widget, std::function<QString()> name)
    : QAccessibleWidget(widget, QAccessible::StaticText)
    , m_name(std::move(name))
{
}

QString DrawnTextAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return m_name();
    return QAccessibleWidget::text(kind);
}

} // namespace quorell
