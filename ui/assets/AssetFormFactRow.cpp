/*
 * Builds a label and value pair in which the value is either a button or a text, chosen once in
 * the constructor by whether onPress is set. Exactly one of m_button and m_valueText is therefore
 * non-null afterwards, and value() relies on that.
 */
#include "ui/assets/AssetFormFactRow.h"

#include "ui/assets/AssetMonospacedFont.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetFormFactRow::AssetFormFactRow(const QString &label, Value value, QWidget *parent)
    : QWidget(parent)
    , m_label(screenLabel(label, appBody(parent), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, this))
{
    m_label->setWordWrap(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_label, 0, Qt::AlignLeft | Qt::AlignTop);
    const QFont font = value.isMonospaced ? assetMonospacedFootnote() : appBody(parent);
    if (value.onPress) {
        auto *button = new PlainTextButton(value.text, PlainTextButtonLook{.ink = StoneColor::accent}, this);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(value.text);
        // The callback is moved out of value here; after this only its text and accessible name
        // are read.
        connect(button, &QAbstractButton::clicked, this, [onPress = std::move(value.onPress)] { onPress(); });
        m_button = button;
        layout->addStretch(1);
        layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_valueText = screenLabel(value.text, font, StoneColor::textSecondary, Qt::AlignRight | Qt::AlignVCenter, this);
        // A long identifier never widens the form: the value takes the room the label leaves.
        QSizePolicy policy = m_valueText->sizePolicy();
        // Ignored drops the text's own width from the layout's reckoning, and the stretch of 1
        // then gives it the space that is left.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        m_valueText->setSizePolicy(policy);
        layout->addWidget(m_valueText, 1);
    }
    // For example, the label "Type" with the text "Image" reads as "Type: Image".
    setAccessibleName(value.accessibleName.isEmpty() ? label + QStringLiteral(": ") + value.text
                                                     : value.accessibleName);
}

QString AssetFormFactRow::label() const
{
    return m_label->text();
}

QString AssetFormFactRow::value() const
{
    // Without a value text there is a button, so the second branch never meets null.
    return m_valueText ? m_valueText->text() : m_button->text();
}

} // namespace quorell
