/*
 * Lays a symbol and a text label side by side in one ink; the label itself holds the text that
 * text() returns.
 */
#include "ui/assets/AssetNoteLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/thread/ParticipantChip.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetNoteLine::AssetNoteLine(QStringView symbol, const QString &text, StoneColor ink, QWidget *parent)
    : QWidget(parent)
    , m_text(screenLabel(text, appBody(parent), ink, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_ink(ink)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel *icon = symbolLabel(symbol, TextStyle::body, ink, this);
    // Read as the text alone.
    hideFromAccessibility(*icon);
    // Top alignment keeps the symbol by the first line when the text wraps, and the stretch gives
    // the text the remaining width.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
}

QString AssetNoteLine::text() const
{
    return m_text->text();
}

} // namespace quorell
