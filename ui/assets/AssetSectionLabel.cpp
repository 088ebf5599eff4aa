/*
 * Sets up an upper-case caption label whose font is fixed at construction, while its text colour
 * is set again by a callback that is given the colour scheme.
 */
#include "ui/assets/AssetSectionLabel.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/Typography.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"

namespace quorell {

namespace {

constexpr qreal assetSectionLabelTracking = 0.4;

} // namespace

AssetSectionLabel::AssetSectionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("AssetSectionLabel"));
    markAsAccessibleHeading(*this);
    setTextFormat(Qt::PlainText);
    QFont font = appFont(parent, TextStyle::caption, FontWeight::semibold);
    // With AbsoluteSpacing the value is added between letters in pixels, whatever the font's size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, assetSectionLabelTracking);
    setFont(font);
    followColorScheme(*this, [this](ColorScheme scheme) {
        QPalette ink = palette();
        ink.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        setPalette(ink);
    });
    // The name keeps the text's own case, as screen readers may spell out words in capitals.
    setAccessibleName(text);
    setText(text.toUpper());
}

} // namespace quorell
