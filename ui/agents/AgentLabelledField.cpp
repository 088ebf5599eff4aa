/*
 * Wraps either a QLineEdit or a growing plain-text editor behind one text interface with a caption
 * above. The constructor sets exactly one of m_line and m_lines, and the other methods pick the
 * editor by testing m_line. Edits by the person leave as textEdited, while setText() stays silent.
 */
#include "ui/agents/AgentLabelledField.h"

#include "ui/agents/AgentFieldBox.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// The label also acts as a switch: a single-line field captioned exactly "Model ID" gets no
// predictive text or automatic capitals, so rewording that caption drops the hints.
AgentLabelledField::AgentLabelledField(const QString &label, const QString &placeholder, bool multiline,
    QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel *caption =
        timelineRowLabel(appFont(this, TextStyle::caption, FontWeight::semibold), StoneColor::textSecondary, this);
    caption->setText(label);
    // The field carries the label for screen readers.
    hideFromAccessibility(*caption);
    column->addWidget(caption);

    QWidget *editor = nullptr;
    if (multiline) {
        auto *lines = new GrowingTextEdit(4, StoneColor::text, StoneColor::textTertiary);
        lines->setPlaceholderText(placeholder);
        lines->setFrameShape(QFrame::NoFrame);
        lines->viewport()->setAutoFillBackground(false);
        // This signal also fires for text set by code, unlike QLineEdit's textEdited, so the
        // handler has to look at whether setText() has blocked this widget.
        connect(lines, &QPlainTextEdit::textChanged, this, [this] {
            if (!signalsBlocked())
                Q_EMIT textEdited(m_lines->toPlainText());
        });
        m_lines = lines;
        editor = lines;
    } else {
        m_line = new QLineEdit;
        m_line->setPlaceholderText(placeholder);
        m_line->setFrame(false);
        // The box draws the ground; the field's own base would cover it.
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        m_line->setPalette(palette);
        // Model ids are not words to correct.
        if (label == QLatin1String("Model ID"))
            m_line->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        connect(m_line, &QLineEdit::textEdited, this, &AgentLabelledField::textEdited);
        editor = m_line;
    }
    editor->setAccessibleName(label);
    auto *box = new AgentFieldBox(editor, this);
    column->addWidget(box);
    // Focus given to the whole field, by a caller or a tab order, lands in the editor.
    setFocusProxy(editor);
}

QString AgentLabelledField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void AgentLabelledField::setText(const QString &text)
{
    // Setting equal text would still move the caret and drop the undo history, which would disturb
    // typing whenever the owner hands an edit back.
    if (text == this->text())
        return;
    const QSignalBlocker blocker(this);
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

QWidget *AgentLabelledField::editor() const
{
    // The two pointer types share no common type for the conditional, so one is cast to the base.
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

} // namespace quorell
