#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class GrowingTextEdit;

// The inline field of an entry's editor and of a section's add editor: a
// text that grows from one line to twelve in the screen's field frame.
// Return submits, Shift+Return starts a line, Escape is always taken.
class MemoryTextField final : public QWidget
{
    Q_OBJECT

public:
    explicit MemoryTextField(QWidget *parent = nullptr);

    GrowingTextEdit &editor() const { return *m_editor; }
    QString text() const;
    // Emits nothing: the owner already knows.
    void setText(const QString &text);

Q_SIGNALS:
    void textEdited(const QString &text);
    void submitted();
    void escaped();
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GrowingTextEdit *m_editor;
    bool m_settingText = false;
};

} // namespace quorell
