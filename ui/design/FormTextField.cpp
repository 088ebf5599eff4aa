/*
 * Builds a labelled field around one of two editors, chosen by axis at construction; the other
 * pointer stays null, and later calls test it to tell which kind they have. Typing reaches the
 * owner through textEdited, while text set by the owner is kept from echoing back. The multi-line
 * editor's height is recomputed on each text change and whenever the limits change.
 */
#include "ui/design/FormTextField.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace quorell {

FormTextField::FormTextField(const QString &label, const QString &prompt, Axis axis, QWidget *parent)
    : QWidget(parent)
    , m_axis(axis)
    , m_title(new QLabel(label, this))
{
    setObjectName(QStringLiteral("FormTextField"));
    m_title->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title, 0, Qt::AlignTop);
    if (axis == Axis::horizontal) {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(prompt);
        m_line->setAccessibleName(label);
        connect(m_line, &QLineEdit::textEdited, this, &FormTextField::textEdited);
        row->addWidget(m_line, 1);
    } else {
        m_lines = new QPlainTextEdit(this);
        m_lines->setPlaceholderText(prompt);
        m_lines->setAccessibleName(label);
        m_lines->setTabChangesFocus(true);
        m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_lines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // QPlainTextEdit has no signal for the person's edits alone: textChanged also fires for
        // setText, so m_settingText tells them apart. The height is fitted in both cases.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            fitToLines();
            if (!m_settingText)
                Q_EMIT textEdited(m_lines->toPlainText());
        });
        row->addWidget(m_lines, 1);
        fitToLines();
    }
    m_title->setBuddy(editor());
}

QString FormTextField::label() const
{
    return m_title->text();
}

QString FormTextField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void FormTextField::setText(const QString &text)
{
    // Setting equal text again would move the cursor and drop the undo history, so it stops here.
    if (text == this->text())
        return;
    if (m_line) {
        // QLineEdit emits textEdited only for the person's edits, so no flag is needed on this
        // path.
        m_line->setText(text);
        return;
    }
    m_settingText = true;
    m_lines->setPlainText(text);
    m_settingText = false;
}

QWidget *FormTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

// As tall as its wrapped lines, one line at least.
void FormTextField::setLineLimits(int minimum, int maximum)
{
    // At least one line, so the height never collapses. On a horizontal field the limits are
    // stored but change nothing.
    m_minimumLines = std::max(1, minimum);
    m_maximumLines = maximum;
    if (!m_lines)
        return;
    m_lines->setVerticalScrollBarPolicy(maximum < std::numeric_limits<int>::max() ? Qt::ScrollBarAsNeeded
                                                                                  : Qt::ScrollBarAlwaysOff);
    fitToLines();
}

void FormTextField::fitToLines()
{
    const QTextDocument *document = m_lines->document();
    // A plain text document's layout measures its height in lines, not pixels. With limits 2 and
    // 5, seven lines give 5 and one gives 2; a maximum below the minimum counts as the minimum,
    // since clamp needs ordered bounds.
    const int lines = std::clamp(int(std::ceil(document->documentLayout()->documentSize().height())), m_minimumLines,
        std::max(m_minimumLines, m_maximumLines));
    const QMargins margins = m_lines->contentsMargins();
    const int height = lines * m_lines->fontMetrics().lineSpacing() + int(2 * document->documentMargin())
        + margins.top() + margins.bottom();
    m_lines->setFixedHeight(height);
}

} // namespace quorell
