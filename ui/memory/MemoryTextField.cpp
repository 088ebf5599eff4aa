/*
 * Puts a growing editor in a frame and turns what happens in it into this widget's signals. Typing
 * arrives through textChanged, Return through the editor's own signal, and Escape and focus
 * changes through an event filter. Text set by the owner takes a separate path that stays silent.
 */
#include "ui/memory/MemoryTextField.h"

#include "ui/design/GrowingTextEdit.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryFieldFrame.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int memoryTextFieldLines = 12;

} // namespace

MemoryTextField::MemoryTextField(QWidget *parent)
    : QWidget(parent)
    , m_editor(new GrowingTextEdit(memoryTextFieldLines, StoneColor::text, StoneColor::textTertiary, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MemoryFieldFrame(m_editor, 8, this));
    m_editor->setFont(appBody(this));
    m_editor->setSubmitsOnReturn(true);
    // Keys and focus events go to the editor, not to this widget, so they have to be caught there.
    m_editor->installEventFilter(this);
    connect(m_editor, &GrowingTextEdit::submitted, this, &MemoryTextField::submitted);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            Q_EMIT textEdited(m_editor->toPlainText());
    });
    setFocusProxy(m_editor);
}

QString MemoryTextField::text() const
{
    return m_editor->toPlainText();
}

void MemoryTextField::setText(const QString &text)
{
    // An owner that hands back the text just typed must not send the cursor to the end.
    if (text == m_editor->toPlainText())
        return;
    // setPlainText emits textChanged before it returns; the flag keeps that from going out as
    // textEdited.
    m_settingText = true;
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    m_settingText = false;
}

bool MemoryTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Taken even while it changes nothing, so it never closes what lies around.
            Q_EMIT escaped();
            return true;
        }
        // Only reported, not taken: the event goes on, so the editor still handles its own focus.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            Q_EMIT focusChanged(event->type() == QEvent::FocusIn);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell
