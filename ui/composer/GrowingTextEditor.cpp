#include "ui/composer/GrowingTextEditor.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

GrowingTextEditor::GrowingTextEditor(QWidget *parent) : QWidget(parent), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("GrowingTextEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textEdited(m_edit->toPlainText()); });
}

void GrowingTextEditor::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    m_edit->setReadOnly(m_inputs.isDisabled);
}

QString GrowingTextEditor::text() const
{
    return m_edit->toPlainText();
}

void GrowingTextEditor::setText(const QString &text)
{
    if (text == m_edit->toPlainText())
        return;
    const QSignalBlocker quiet(m_edit);
    m_edit->setPlainText(text);
}

} // namespace quorell
