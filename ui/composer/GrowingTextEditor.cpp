#include "ui/composer/GrowingTextEditor.h"

#include "ui/composer/ChatTextView.h"
#include "ui/composer/GrowingTextHeight.h"
#include "ui/design/AccessibleFocusProxy.h"
#include "ui/design/Typography.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtWidgets/QVBoxLayout>

namespace quorell {
GrowingTextEditor::GrowingTextEditor(Clock &holdClock, QWidget *parent)
    : QWidget(parent)
    , m_view(new ChatTextView(holdClock, this))
{
    setObjectName(QStringLiteral("GrowingTextEditor"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_view->setFont(appBody(this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // The field alone is heard focused, not its frame or viewport besides.
    readFocusOnlyOnTheProxy(*this);
    readFocusOnlyOnTheProxy(*m_view->viewport());
    connect(m_view, &ChatTextView::chatTextEdited, this, &GrowingTextEditor::textEdited);
    connect(m_view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &GrowingTextEditor::fitHeight);
    fitHeight();
}

void GrowingTextEditor::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    installCallbacks();
    // Disabled: neither editable nor selectable, and so told to accessibility.
    m_view->setEnabled(!m_inputs.isDisabled);
    requestAutoFocus();
}

QString GrowingTextEditor::text() const
{
    return m_view->chatText();
}

void GrowingTextEditor::setText(const QString &text)
{
    m_view->replaceChatText(text);
}

void GrowingTextEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestAutoFocus();
}

void GrowingTextEditor::installCallbacks()
{
    ChatTextActions callbacks = m_inputs.actions;
    if (m_inputs.actions.onSend) {
        // Return leaves the caret in the field after sending.
        callbacks.onSend = [send = m_inputs.actions.onSend, view = QPointer<ChatTextView>(m_view)] {
            send();
            if (view && view->isVisible())
                view->setFocus(Qt::OtherFocusReason);
        };
    }
    m_view->setCallbacks(std::move(callbacks));
}

// As tall as the text, one line at least, 140 at most; past that the view
// scrolls and shows its scroll bar.
void GrowingTextEditor::fitHeight()
{
    const QTextDocument &document = *m_view->document();
    const qreal inset = ChatTextView::kTextInsetHeight;
    const qreal contentHeight = document.documentLayout()->documentSize().height() - 2 * inset;
    const GrowingTextHeight fit =
        growingTextHeight(contentHeight, QFontMetricsF(m_view->font()).height(), inset, document.isEmpty());
    setFixedHeight(fit.height);
    // Last: showing or hiding the bar re-wraps the text and fits again.
    m_view->setVerticalScrollBarPolicy(fit.showsScroller ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void GrowingTextEditor::requestAutoFocus()
{
    if (!m_inputs.autoFocus || m_inputs.isDisabled || m_didAutoFocus)
        return;
    // Later, once the view sits in its shown window.
    QTimer::singleShot(0, this, &GrowingTextEditor::performAutoFocus);
}

void GrowingTextEditor::performAutoFocus()
{
    if (!m_inputs.autoFocus || m_inputs.isDisabled || m_didAutoFocus || !m_view->isVisible())
        return;
    m_view->setFocus(Qt::OtherFocusReason);
    m_didAutoFocus = true;
}

} // namespace quorell
