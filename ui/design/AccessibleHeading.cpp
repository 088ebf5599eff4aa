#include "ui/design/AccessibleHeading.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

const char *const kAccessibleHeadingProperty = "accessibleHeading";

QAccessibleInterface *accessibleHeading(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLabel") || !object->property(kAccessibleHeadingProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
}

} // namespace

void markAsAccessibleHeading(QLabel &label)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(accessibleHeading), true);
    Q_UNUSED(installed);
    label.setProperty(kAccessibleHeadingProperty, true);
}

} // namespace quorell
