#pragma once

#include "models/memory/Memory.h"

#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace quorell {

class MemoryPagesViewState;
class MemoryTextField;

// One entry of a memory section: its text, its controls and its inline editor.
class MemoryEntryRow final : public QWidget
{
    Q_OBJECT

public:
    // wyrleId: the wyrle of the section that lists the entry; none in "About me".
    MemoryEntryRow(MemoryPagesViewState &state, Memory entry, std::optional<QString> wyrleId,
        QWidget *parent = nullptr);
    ~MemoryEntryRow() override;

    const Memory &entry() const { return m_entry; }
    void setEntry(Memory entry);

    // For a screen reader: the row is named by its texts and lists its
    // controls; its actions are those that can run now.
    QStringList accessibleActions() const;
    void runAccessibleAction(const QString &name);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Shows what the state now says of the entry; runs on each of its changes.
    void refresh();
    void buildDisplay();
    void buildEditor();
    bool isEditing() const;
    bool isActive() const;
    bool holdsFocusInControls() const;

    MemoryPagesViewState &m_state;
    Memory m_entry;
    std::optional<QString> m_wyrleId;

    QWidget *m_display = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QWidget *m_source = nullptr;
    QLabel *m_sourceIcon = nullptr;
    QLabel *m_sourceText = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_confirmation = nullptr;
    QAbstractButton *m_confirmCancel = nullptr;
    QAbstractButton *m_confirmForget = nullptr;
    QWidget *m_confirmSpinner = nullptr;
    QWidget *m_controls = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_forget = nullptr;
    QLabel *m_displayFailure = nullptr;

    QWidget *m_editor = nullptr;
    QLabel *m_conflict = nullptr;
    QLabel *m_documentNow = nullptr;
    MemoryTextField *m_field = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QWidget *m_saveSpinner = nullptr;
    QLabel *m_editorFailure = nullptr;

    bool m_focusBackOnClose = false;
    bool m_wasSaving = false;
};

} // namespace quorell
