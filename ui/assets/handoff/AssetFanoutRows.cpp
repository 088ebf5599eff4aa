/*
 * Builds rows of a symbol and a text, and finds the text label of such a row again. The row is
 * handed out as a bare QWidget, so the fixed object name "text" is the only link between the two
 * functions and must stay the same in both.
 */
#include "ui/assets/handoff/AssetFanoutRows.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

QWidget *assetFanoutSymbolRow(const QString &symbol, const QString &text, StoneColor ink, const QFont &font,
    const QString &objectName, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(objectName);
    row->setAccessibleName(text);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // QFontInfo resolves a pixel size even for a font set in points, where QFont::pixelSize()
    // gives -1.
    QLabel *glyph = symbolLabel(symbol, QFontInfo(font).pixelSize(), ink, row);
    glyph->setProperty("symbol", symbol);
    hideFromAccessibility(*glyph);
    line->addWidget(glyph, 0, Qt::AlignTop);
    QLabel *label = timelineRowLabel(font, ink, row);
    label->setObjectName(QStringLiteral("text"));
    label->setText(text);
    line->addWidget(label, 1);
    return row;
}

QLabel *assetFanoutRowText(QWidget &row)
{
    return row.findChild<QLabel *>(QStringLiteral("text"));
}

} // namespace quorell
