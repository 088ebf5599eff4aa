#include "ui/design/AccessibleHeading.h"

#include <QtGui/QAccessible>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

const char *const kAccessibleHeadingProperty = "accessibleHeading";

// Qt's own label interface is private, so the heading reads its label's
// text itself, as that one does: an accessible name set on the label wins.
class AccessibleHeadingInterface final : public QAccessibleWidget
{
public:
    explicit AccessibleHeadingInterface(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const auto *label = static_cast<const QLabel *>(widget());
        const QString shown = label->text();
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown));
        if (!rich)
            return shown;
        QTextDocument document;
        document.setHtml(shown);
        return document.toPlainText();
    }
};

QAccessibleInterface *accessibleHeading(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLabel") || !object->property(kAccessibleHeadingProperty).toBool())
        return nullptr;
    return new AccessibleHeadingInterface(static_cast<QLabel *>(object));
}

} // namespace

void markAsAccessibleHeading(QLabel &label)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(accessibleHeading), true);
    Q_UNUSED(installed);
    label.setProperty(kAccessibleHeadingProperty, true);
    // A label given its text already may have made its label interface, which
    // Qt keeps: that one goes, so that the next asked for is the heading. The
    // label is not yet shown, so no screen reader holds the old one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&label);
        made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace quorell
