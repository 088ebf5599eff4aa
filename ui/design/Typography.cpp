/*
 * Finds the typography that applies to a widget and turns it into fonts. appFont and appHeading
 * both rely on typographyOf, so the same call can give different fonts under different hosts.
 */
#include "ui/design/Typography.h"

#include "ui/design/TypographyKeyedHost.h"

namespace quorell {

QString TypographySelection::key() const
{
    // The family counts even when the variant is not custom: with "Lato" held, the system variant
    // gives "system|Lato".
    return json::rawValue(variant) + QLatin1Char('|') + customFontFamily.value_or(QString());
}

TypographySelection typographyOf(const QWidget *widget)
{
    const QWidget *window = nullptr;
    for (; widget; widget = widget->parentWidget()) {
        if (const auto *host = qobject_cast<const TypographyKeyedHost *>(widget))
            return host->selection();
        // Ends as the topmost ancestor, since parentWidget() also leads from a dialog to its
        // parent.
        window = widget;
    }
    // A sheet or the chrome of a window reads the host the window holds.
    if (window) {
        if (const auto *host = window->findChild<TypographyKeyedHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host->selection();
    }
    return {};
}

QFont appFont(const QWidget *context, TextStyle style, FontWeight weight)
{
    const TypographySelection selection = typographyOf(context);
    return typographyFont(selection.variant, style, selection.customFontFamily, weight);
}

QFont appHeading(const QWidget *context, int level)
{
    return appFont(context,
        level == 1       ? TextStyle::largeTitle
            : level == 2 ? TextStyle::title
                         : TextStyle::title2,
        FontWeight::bold);
}

} // namespace quorell
