#include "ui/design/Typography.h"

#include "ui/design/TypographyKeyedHost.h"

namespace quorell {

namespace {

TypographySelection &installedTypography()
{
    static TypographySelection selection;
    return selection;
}

} // namespace

QString TypographySelection::key() const
{
    return json::rawValue(variant) + QLatin1Char('|') + customFontFamily.value_or(QString());
}

TypographySelection typographyOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const auto *host = qobject_cast<const TypographyKeyedHost *>(widget))
            return host->selection();
    }
    return appTypography();
}

const TypographySelection &appTypography()
{
    return installedTypography();
}

void setAppTypography(const TypographySelection &selection)
{
    installedTypography() = selection;
}

QFont appFont(const QWidget *context, TextStyle style, FontWeight weight)
{
    const TypographySelection selection = typographyOf(context);
    return typographyFont(selection.variant, style, selection.customFontFamily, weight);
}

QFont appHeading(const QWidget *context, int level)
{
    return appFont(context, level == 1 ? TextStyle::largeTitle : level == 2 ? TextStyle::title : TextStyle::title2,
                   FontWeight::bold);
}

} // namespace quorell
