#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;

namespace quorell {

class MemoryKnowsRow;
class MemoryPagesViewState;
class PrimaryButton;
class SecondaryButton;

// The wyrle's instruction text: a row reading "Every agent here knows…"
// with the text under it, or the editor in its place while it is open.
class MemoryInstructionsBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit MemoryInstructionsBlock(MemoryPagesViewState &state, QWidget *parent = nullptr);

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDraft();

    MemoryPagesViewState &m_state;
    MemoryKnowsRow *m_row;
    QWidget *m_editor;
    QPlainTextEdit *m_field;
    QLabel *m_countLine;
    PrimaryButton *m_save;
    SecondaryButton *m_cancel;
    QWidget *m_spinner;
    QLabel *m_failure;
    bool m_wasEditing = false;
};

} // namespace quorell
