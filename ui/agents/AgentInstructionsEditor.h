#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;

namespace quorell {

// The agent's instructions: a heading, an editor box at least 276 pixels
// high that grows a line ahead of its text instead of scrolling, with its
// placeholder, and the hint that names the agent.
class AgentInstructionsEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit AgentInstructionsEditor(QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    // Emits nothing.
    void setInstructions(const QString &text);
    void setAgentName(const QString &name);

Q_SIGNALS:
    void instructionsEdited(const QString &text);

private:
    void fitToText();

    QPlainTextEdit *m_editor;
    QLabel *m_hint;
};

} // namespace quorell
