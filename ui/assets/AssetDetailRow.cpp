#include "ui/assets/AssetDetailRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int assetDetailRowSpacing = 8;

// The footnote size in the system's monospaced design: identifiers and codes.
QFont assetDetailMonospacedFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFontPixelSize(font, baseSize(TextStyle::footnote));
    return font;
}

} // namespace

AssetDetailRow::AssetDetailRow(const QString &label, const QString &value, bool isMonospaced, QWidget *parent)
    : QWidget(parent)
    , m_label(timelineRowLabel(appCaption(parent), StoneColor::textTertiary, this))
    , m_value(timelineRowLabel(isMonospaced ? assetDetailMonospacedFont() : appCaption(parent), StoneColor::text, this))
{
    setObjectName(QStringLiteral("AssetDetailRow"));
    m_label->setObjectName(QStringLiteral("label"));
    m_value->setObjectName(QStringLiteral("value"));
    m_label->setWordWrap(false);
    m_label->setText(label);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // One element to assistive technology: "label: value".
    hideFromAccessibility(*m_label);
    hideFromAccessibility(*m_value);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(assetDetailRowSpacing);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    layout->addSpacing(assetDetailRowSpacing);
    layout->addWidget(m_value, 1);
    setValue(value);
}

void AssetDetailRow::setValue(const QString &value)
{
    m_value->setText(value);
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString AssetDetailRow::label() const
{
    return m_label->text();
}

QString AssetDetailRow::value() const
{
    return m_value->text();
}

} // namespace quorell
