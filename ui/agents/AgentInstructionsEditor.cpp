/*
 * Lays out a heading, a plain-text editor in a box and a hint, and keeps the editor as tall as its
 * text needs. Typing and rewrapping both lead to fitToText(), which sets a fixed height from the
 * line count. Text set by the owner takes the same path but is not announced, because
 * setInstructions() blocks this widget's own signals.
 */
#include "ui/agents/AgentInstructionsEditor.h"

#include "ui/agents/AgentFieldBox.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/agents/AgentFormSectionTexts.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

constexpr int instructionsMinimumHeight = 276;
// The distance from the box's edge to the text. Qt's default document margin supplies 4 of the 12
// pixels, so the box's layout is given the other 8.
constexpr int instructionsPadding = 12;

} // namespace

AgentInstructionsEditor::AgentInstructionsEditor(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit)
    , m_hint(timelineRowLabel(appFootnote(this), StoneColor::textSecondary, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *heading = timelineRowLabel(appHeadline(this), StoneColor::text, this);
    heading->setText(QStringLiteral("Instructions"));
    heading->setContentsMargins(0, 16, 0, 0);
    column->addWidget(heading);

    m_editor->setObjectName(QStringLiteral("agentInstructions"));
    m_editor->setAccessibleName(QStringLiteral("Instructions"));
    m_editor->setPlaceholderText(QStringLiteral("What should this agent do?"));
    m_editor->setFont(appBody(this));
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab moves to the next control instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    // The box grows instead: the editor never scrolls.
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_editor->palette();
    // Lets the ground of the surrounding box show through the editor.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(palette);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *box = new AgentFieldBox(m_editor, this);
    box->layout()->setContentsMargins(instructionsPadding - 4, instructionsPadding - 4, instructionsPadding - 4,
        instructionsPadding - 4);
    column->addWidget(box);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        fitToText();
        if (!signalsBlocked())
            Q_EMIT instructionsEdited(m_editor->toPlainText());
    });
    // Wrapping at a new width changes the number of lines without any textChanged, so the height
    // must follow the layout as well.
    connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { fitToText(); });

    m_hint->setObjectName(QStringLiteral("agentInstructionsHint"));
    column->addWidget(m_hint);
    // Room to spare stays under the section, not between its rows.
    column->addStretch(1);
    setAgentName(QString());
    fitToText();
}

void AgentInstructionsEditor::setInstructions(const QString &text)
{
    // An edit that comes back from the owner unchanged stops here. setPlainText() would move the
    // caret to the start and clear the undo history while the person types.
    if (text == m_editor->toPlainText())
        return;
    // Blocks this widget and not the editor, so the editor's textChanged still arrives and fits
    // the height.
    const QSignalBlocker blocker(this);
    m_editor->setPlainText(text);
}

void AgentInstructionsEditor::setAgentName(const QString &name)
{
    m_hint->setText(agentform::instructionsHint(name));
}

// One line taller than the text, and never under the box's least height.
void AgentInstructionsEditor::fitToText()
{
    const QTextDocument *document = m_editor->document();
    // For a QPlainTextEdit the document's height is counted in lines, wrapped ones included, not
    // in pixels; hence the multiplication by the line spacing below.
    const int lines = int(std::ceil(document->documentLayout()->documentSize().height())) + 1;
    const QMargins margins = m_editor->contentsMargins();
    const int textHeight = lines * m_editor->fontMetrics().lineSpacing() + int(2 * document->documentMargin())
        + margins.top() + margins.bottom();
    // The least height leaves out the box's margins: 276 - 2 * 8 = 260. With a line spacing of 17,
    // a document margin of 4 and no contents margins, 3 lines need 4 * 17 + 8 = 76 and get 260,
    // while 20 lines need and get 21 * 17 + 8 = 365.
    m_editor->setFixedHeight(std::max(instructionsMinimumHeight - 2 * (instructionsPadding - 4), textHeight));
}

} // namespace quorell
