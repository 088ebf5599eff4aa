#include "ui/composer/ChatTextView.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "ui/composer/ChatTextRange.h"
#include "ui/composer/PasteboardImages.h"

#include <QtCore/QMimeData>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextFrameFormat>

#include <algorithm>

namespace quorell {
namespace {

constexpr Qt::KeyboardModifiers kChatTextViewCommandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool chatTextViewIsReturn(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Line ends as the document keeps them: "\r\n", "\r" and U+2029 become "\n".
QString chatTextViewLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

ChatTextView::ChatTextView(Clock &holdClock, QWidget *parent)
    : QTextEdit(parent)
    , m_holdClock(holdClock)
{
    setObjectName(QStringLiteral("composer"));
    setAccessibleName(tr("Message"));
    setAcceptRichText(false);
    // Tab and Shift+Tab move on, so keyboard users are never held in the field.
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    applyTextInsets();
    connect(this, &QTextEdit::textChanged, this, &ChatTextView::noteTextChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &QTextEdit::ensureCursorVisible);
}

// The hold task goes with the group; it never touches the view again.
ChatTextView::~ChatTextView() = default;

void ChatTextView::setCallbacks(ChatTextActions callbacks)
{
    m_callbacks = std::move(callbacks);
}

QString ChatTextView::chatText() const
{
    return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void ChatTextView::replaceChatText(const QString &text)
{
    const QString old = chatText();
    if (chatTextViewLines(text) == old)
        return;
    const QTextCursor cursor = textCursor();
    const ChatTextRange selection = carriedSelection(
        {.location = cursor.selectionStart(), .length = cursor.selectionEnd() - cursor.selectionStart()}, old, text);
    m_isReplacingText = true;
    setPlainText(text);
    applyTextInsets();
    m_isReplacingText = false;
    m_knownText = chatText();
    // The document may hold fewer positions than the text had units ("\r\n").
    const int end = document()->characterCount() - 1;
    QTextCursor next(document());
    next.setPosition(int(std::min<qsizetype>(selection.location, end)));
    next.setPosition(int(std::min<qsizetype>(selection.location + selection.length, end)), QTextCursor::KeepAnchor);
    setTextCursor(next);
    ensureCursorVisible();
}

bool ChatTextView::event(QEvent *event)
{
    // Keys the composer answers come here before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool plain = !(key.modifiers() & kChatTextViewCommandModifiers);
        const bool cancels =
            key.key() == Qt::Key_Escape && (m_spaceHold || m_isSpaceHoldRecording || m_callbacks.onEscape);
        const bool sends = chatTextViewIsReturn(key) && m_callbacks.onSend;
        if (plain && (cancels || sends)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void ChatTextView::keyPressEvent(QKeyEvent *event)
{
    if (startsSpaceHold(*event)) {
        // Auto-repeat presses of a held Space never start another hold.
        if (!event->isAutoRepeat())
            startSpaceHold();
        event->accept();
        return;
    }
    if (chatTextViewIsReturn(*event) && event->modifiers().testFlag(Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (chatTextViewIsReturn(*event) && m_callbacks.onSend) {
        event->accept();
        // A copy: sending may replace the callbacks or delete the view.
        const auto send = m_callbacks.onSend;
        send();
        return;
    }
    if (event->key() == Qt::Key_Escape && cancelOperation()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ChatTextView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && (m_spaceHold || m_isSpaceHoldRecording)) {
        event->accept();
        // X11 repeats a held key as press and release pairs: only the real
        // release ends the hold.
        if (!event->isAutoRepeat())
            endSpaceHold();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void ChatTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    reportFocus();
}

void ChatTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    reportFocus();
}

bool ChatTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return (m_callbacks.onAttachImages && mayHoldImages(*source)) || QTextEdit::canInsertFromMimeData(source);
}

void ChatTextView::insertFromMimeData(const QMimeData *source)
{
    if (m_callbacks.onAttachImages) {
        if (const std::optional<PastedImages> images = imagesOnPasteboard(*source)) {
            const auto attach = m_callbacks.onAttachImages;
            attach(*images);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

bool ChatTextView::hasVoiceHold() const
{
    return m_callbacks.onVoiceHoldStart && m_callbacks.onVoiceHoldStop && m_callbacks.onVoiceHoldCancel;
}

// Space without Command, Control or Option (Shift is fine) in a field that
// holds at most whitespace, while the owner takes voice.
bool ChatTextView::startsSpaceHold(const QKeyEvent &event) const
{
    return event.key() == Qt::Key_Space && !(event.modifiers() & kChatTextViewCommandModifiers)
        && text::isBlank(chatText()) && hasVoiceHold();
}

void ChatTextView::startSpaceHold()
{
    if (m_spaceHold || m_isSpaceHoldRecording)
        return;
    m_spaceHold = m_holdTasks.startNow([this](CancellationToken token) { return awaitSpaceHold(token); });
}

QCoro::Task<void> ChatTextView::awaitSpaceHold(CancellationToken token)
{
    co_await guarded(this, m_holdClock.sleep(kSpaceHold, token));
    token.throwIfCancelled();
    // A hold that can't start recording stays pending until Space goes up.
    if (!m_spaceHold || m_isSpaceHoldRecording || !hasVoiceHold())
        co_return;
    m_spaceHold.reset();
    m_isSpaceHoldRecording = true;
    const auto start = m_callbacks.onVoiceHoldStart;
    start();
}

void ChatTextView::cancelSpaceHold()
{
    if (m_spaceHold)
        m_spaceHold->cancel();
    m_spaceHold.reset();
}

bool ChatTextView::cancelOperation()
{
    if (m_spaceHold) {
        cancelSpaceHold();
        return true;
    }
    if (m_isSpaceHoldRecording) {
        m_isSpaceHoldRecording = false;
        if (const auto cancel = m_callbacks.onVoiceHoldCancel)
            cancel();
        return true;
    }
    if (const auto escape = m_callbacks.onEscape) {
        escape();
        return true;
    }
    return false;
}

void ChatTextView::endSpaceHold()
{
    if (m_spaceHold) {
        cancelSpaceHold();
        // A short press is a typed space after all.
        insertPlainText(QStringLiteral(" "));
        return;
    }
    m_isSpaceHoldRecording = false;
    if (const auto stop = m_callbacks.onVoiceHoldStop)
        stop();
}

// Called where the undo stack is empty anyway (replacing the text clears it),
// so that an undo never takes the insets away.
void ChatTextView::applyTextInsets()
{
    QTextDocument &text = *document();
    const bool undoes = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);
    QTextFrame *root = text.rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setLeftMargin(kTextInsetWidth);
    format.setRightMargin(kTextInsetWidth);
    format.setTopMargin(kTextInsetHeight);
    format.setBottomMargin(kTextInsetHeight);
    root->setFrameFormat(format);
    text.setUndoRedoEnabled(undoes);
}

void ChatTextView::noteTextChange()
{
    if (m_isReplacingText)
        return;
    const QString text = chatText();
    if (text == m_knownText)
        return;
    m_knownText = text;
    Q_EMIT chatTextEdited(text);
}

// Reports whether the view is its window's focus widget; a window losing
// activation or a popup opening leaves it so.
void ChatTextView::reportFocus()
{
    const bool focused = window()->focusWidget() == this;
    if (focused == m_reportedFocus)
        return;
    m_reportedFocus = focused;
    if (const auto report = m_callbacks.onFocusChange)
        report(focused);
}

} // namespace quorell
