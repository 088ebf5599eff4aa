/*
 * Lays out a magnifier, a text field and a close button on a rounded background, and reports what
 * the user does through signals. It neither clears the text nor closes itself: the close button
 * and Escape both emit closeRequested, and the owner answers through setText and setFocused. An
 * event filter on the field catches Escape and real focus moves. A focus request made while the
 * row is hidden is remembered and carried out when it is shown.
 */
#include "ui/sidebar/ThreadSearchFieldRow.h"

#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

constexpr qreal fieldRowRadius = 8;

// The cast is valid only for key events, so callers check for ShortcutOverride or KeyPress first.
bool isEscape(const QEvent *event)
{
    return static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

// A focus change that only follows the window (another window came to the
// front, a menu opened) is no move of the field's focus.
bool movesFocus(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

ThreadSearchFieldRow::ThreadSearchFieldRow(QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_close(new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), symbolSide(this, TextStyle::body),
          StoneColor::textTertiary, QStringLiteral("Close search"), this))
{
    setObjectName(QStringLiteral("ThreadSearchFieldRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QLabel *glass = symbolLabel(u"magnifyingglass", TextStyle::body, StoneColor::textTertiary, this);
    glass->setObjectName(QStringLiteral("threadSearchGlass"));

    m_field->setObjectName(QStringLiteral("threadSearchField"));
    m_field->setAccessibleName(QStringLiteral("Search threads"));
    m_field->setPlaceholderText(QStringLiteral("Search threads"));
    m_field->setFont(appBody(this));
    m_field->setFrame(false);
    // Turns off the native macOS focus ring, which would be drawn around the bare field inside the
    // row.
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The row draws the background; the field only its text.
    QPalette clear = m_field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    m_field->installEventFilter(this);
    // textEdited comes from user edits only, so text set by the owner is not reported back to it.
    // textChanged covers both, which keeps the close button right in either case.
    connect(m_field, &QLineEdit::textEdited, this, &ThreadSearchFieldRow::textEdited);
    connect(m_field, &QLineEdit::textChanged, this, &ThreadSearchFieldRow::showCloseButton);

    m_close->setObjectName(QStringLiteral("threadSearchClose"));
    // Hidden, the button keeps its room, so the field does not jump.
    QSizePolicy keepRoom = m_close->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_close->setSizePolicy(keepRoom);
    connect(m_close, &QToolButton::clicked, this, &ThreadSearchFieldRow::closeRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(glass, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // No textChanged has fired yet, so this call hides the button for the empty field.
    showCloseButton();
}

QString ThreadSearchFieldRow::text() const
{
    return m_field->text();
}

void ThreadSearchFieldRow::setText(const QString &text)
{
    // Setting the same text again would move the cursor to the end.
    if (text != m_field->text())
        m_field->setText(text);
}

void ThreadSearchFieldRow::setFocused(bool focused)
{
    // The wish is stored before focus is tried, because focusField does nothing while the row is
    // hidden and showEvent needs the value later. Passing false also cancels a pending request.
    m_wantsFocus = focused;
    if (focused)
        focusField();
    else if (m_field->hasFocus())
        m_field->clearFocus();
}

bool ThreadSearchFieldRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press, which the next
        // case handles.
        case QEvent::ShortcutOverride:
            // Escape belongs to the field, not to a shortcut of the window.
            if (isEscape(event))
                event->accept();
            break;
        case QEvent::KeyPress:
            if (isEscape(event)) {
                Q_EMIT closeRequested();
                // Returning true consumes the key, so the field does not process it as well.
                return true;
            }
            break;
        case QEvent::FocusIn:
            // Focus events are only observed: they go on to the field, which still needs them for
            // its cursor.
            if (movesFocus(event))
                Q_EMIT focusChanged(true);
            break;
        case QEvent::FocusOut:
            if (movesFocus(event))
                Q_EMIT focusChanged(false);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ThreadSearchFieldRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_wantsFocus)
        focusField();
}

void ThreadSearchFieldRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(QRectF(rect()), fieldRowRadius), stoneColor(StoneColor::background, *this));
}

void ThreadSearchFieldRow::focusField()
{
    // The reason given here passes movesFocus, so focus set by code is reported through
    // focusChanged just like a click. The hasFocus check avoids asking again for focus the field
    // already holds.
    if (isVisible() && !m_field->hasFocus())
        m_field->setFocus(Qt::ShortcutFocusReason);
}

void ThreadSearchFieldRow::showCloseButton()
{
    // Any text counts, even a single space; only an empty field hides the button.
    m_close->setVisible(!m_field->text().isEmpty());
}

} // namespace quorell
