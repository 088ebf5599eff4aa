/*
 * Installs an accessibility factory once per process, when the first heading is made, so that Qt
 * gives each of these zero-height widgets the Heading role.
 */
#include "ui/design/UnseenHeading.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

namespace {

QAccessibleInterface *unseenHeadingAccessible(const QString &className, QObject *object)
{
    // Null passes any other class on to the remaining factories and Qt's own widget interfaces.
    if (className != QLatin1String(UnseenHeading::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
}

} // namespace

UnseenHeading::UnseenHeading(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(unseenHeadingAccessible), true);
    Q_UNUSED(installed);
    setAccessibleName(name);
    setFixedHeight(0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace quorell
