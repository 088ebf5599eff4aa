/*
 * Pairs a label with a password-mode line edit and passes the person's edits on as its own signal.
 * The line edit holds the only copy of the text.
 */
#include "ui/design/SecureFieldWithPaste.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace quorell {

SecureFieldWithPaste::SecureFieldWithPaste(const QString &label, const QString &prompt, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(label, this))
    , m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("SecureFieldWithPaste"));
    // Markup characters in a label show as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(label);
    m_title->setBuddy(m_field);
    // textEdited, unlike textChanged, stays silent when setText changes the field from code.
    connect(m_field, &QLineEdit::textEdited, this, &SecureFieldWithPaste::textEdited);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title);
    row->addWidget(m_field, 1);
}

QString SecureFieldWithPaste::label() const
{
    return m_title->text();
}

void SecureFieldWithPaste::setLabel(const QString &label)
{
    m_title->setText(label);
    // The accessible name is a separate copy of the title, so both change together.
    m_field->setAccessibleName(label);
}

QString SecureFieldWithPaste::text() const
{
    return m_field->text();
}

void SecureFieldWithPaste::setText(const QString &text)
{
    // Setting equal text would still move the cursor to the end, so an owner can hand back what it
    // just received.
    if (text != m_field->text())
        m_field->setText(text);
}

} // namespace quorell
