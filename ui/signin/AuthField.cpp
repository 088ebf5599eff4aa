/*
 * Wraps a line edit as a form row and, for a secure field, adds a button that switches between
 * masked and readable text. Typing goes out through textEdited, and the owner's value comes back
 * through setText without a signal, so the two cannot chase each other. The masked state lives in
 * m_isRevealed, and setRevealed keeps echo mode, symbol, accessible name and tooltip in step with
 * it.
 */
#include "ui/signin/AuthField.h"

#include "ui/design/PlainSymbolButton.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace quorell {

namespace {

// Names what a press will do, not the present state.
QString authFieldRevealLabel(bool revealed)
{
    return revealed ? QStringLiteral("Hide password") : QStringLiteral("Show password");
}

} // namespace

AuthField::AuthField(const QString &placeholder, bool isSecure, QWidget *parent)
    : QWidget(parent)
    , m_isSecure(isSecure)
    , m_editor(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    setMinimumHeight(minimumHeight);

    m_editor->setFrame(false);
    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(placeholder);
    m_editor->setFont(appBody(this));
    m_editor->setEchoMode(isSecure ? QLineEdit::Password : QLineEdit::Normal);
    // No completion or capitalisation of what a person types into a form.
    m_editor->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
        | (isSecure ? Qt::ImhSensitiveData | Qt::ImhHiddenText : Qt::ImhNone));
    row->addWidget(m_editor, 1);
    // QLineEdit::textEdited fires for the person's edits only; textChanged would also report each
    // setText from the owner.
    connect(m_editor, &QLineEdit::textEdited, this, &AuthField::textEdited);
    connect(m_editor, &QLineEdit::returnPressed, this, &AuthField::returnPressed);

    if (isSecure) {
        auto *reveal = new PlainSymbolButton(QStringLiteral("eye"), 16, StoneColor::textSecondary,
            authFieldRevealLabel(false), this);
        reveal->setMinimumSize(28, 32);
        // Tab reaches the eye, but a click on it leaves the keyboard focus in the editor, so
        // typing can go on.
        reveal->setFocusPolicy(Qt::TabFocus);
        connect(reveal, &QAbstractButton::clicked, this, [this] { setRevealed(!m_isRevealed); });
        row->addWidget(reveal);
        m_reveal = reveal;
    }
    applyLook();
}

QString AuthField::placeholder() const
{
    return m_editor->placeholderText();
}

void AuthField::setRevealed(bool revealed)
{
    // A field that is not secure has no eye button, so this test also keeps m_reveal from being
    // used while null.
    if (!m_isSecure || revealed == m_isRevealed)
        return;
    m_isRevealed = revealed;
    m_editor->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The cast holds because the constructor is the one place that sets m_reveal, and it stores a
    // PlainSymbolButton.
    auto *reveal = static_cast<PlainSymbolButton *>(m_reveal);
    reveal->setSymbol(revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    reveal->setAccessibleName(authFieldRevealLabel(revealed));
    reveal->setToolTip(plainToolTip(authFieldRevealLabel(revealed)));
}

QString AuthField::text() const
{
    return m_editor->text();
}

// QLineEdit::setText moves the cursor to the end. If the person types in the middle of "abcd" and
// the owner hands the same text back, the comparison leaves the cursor where it was.
void AuthField::setText(const QString &text)
{
    if (m_editor->text() != text)
        m_editor->setText(text);
}

void AuthField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

// The row sits on its block's card: the editor draws no background.
void AuthField::applyLook()
{
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, stoneColor(StoneColor::text, *this));
    palette.setColor(QPalette::PlaceholderText, stoneColor(StoneColor::textSecondary, *this));
    palette.setColor(QPalette::Highlight, stoneColor(StoneColor::accent, *this));
    // Compared first so that an unchanged look causes no further palette event in the editor.
    if (m_editor->palette() != palette)
        m_editor->setPalette(palette);
}

} // namespace quorell
