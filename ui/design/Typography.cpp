#include "ui/design/Typography.h"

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

const TypographySelection &appTypography()
{
    return installedTypography();
}

void setAppTypography(const TypographySelection &selection)
{
    installedTypography() = selection;
}

QFont appFont(TextStyle style, FontWeight weight)
{
    const TypographySelection &selection = appTypography();
    return typographyFont(selection.variant, style, selection.customFontFamily, weight);
}

QFont appHeading(int level)
{
    return appFont(level == 1 ? TextStyle::largeTitle : level == 2 ? TextStyle::title : TextStyle::title2,
                   FontWeight::bold);
}

} // namespace quorell
