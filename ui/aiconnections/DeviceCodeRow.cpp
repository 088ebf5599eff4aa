/*
 * Shows a device code beside a Copy button. The row never touches the clipboard: a click only
 * emits copyClicked(), and the owner reports the result through setCopied().
 */
#include "ui/aiconnections/DeviceCodeRow.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/design/TypographyVariant.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr qreal deviceCodeButtonRadius = 6;

QFont deviceCodeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFontPixelSize(font, baseSize(TextStyle::title2));
    font.setBold(true);
    return font;
}

} // namespace

DeviceCodeRow::DeviceCodeRow(const QString &namePrefix, QWidget *parent)
    : QWidget(parent)
    , m_code(screenLabel(QString(), deviceCodeFont(), StoneColor::text, Qt::AlignCenter, this))
    , m_copy(new SecondaryButton(QStringLiteral("Copy"), deviceCodeButtonRadius, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // With the prefix "Codex" the parts are named CodexUserCode and CodexCopyCodeButton, so rows
    // with different prefixes can be told apart.
    m_code->setObjectName(namePrefix + QStringLiteral("UserCode"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_code->setWordWrap(false);
    row->addWidget(m_code, 1);
    m_copy->setObjectName(namePrefix + QStringLiteral("CopyCodeButton"));
    m_copy->setFont(appCaption(this));
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    connect(m_copy, &QPushButton::clicked, this, &DeviceCodeRow::copyClicked);
    setCopied(false);
}

void DeviceCodeRow::setCode(const QString &code)
{
    // This leaves the button alone: after a new code, "Copied" stays until setCopied() is called,
    // so an owner should update both together.
    m_code->setText(code);
}

void DeviceCodeRow::setCopied(bool copied, const QString &copyAccessibleName)
{
    m_copy->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    // The name is replaced on each call, so leaving out the argument also removes an earlier name.
    m_copy->setAccessibleName(copyAccessibleName);
}

} // namespace quorell
