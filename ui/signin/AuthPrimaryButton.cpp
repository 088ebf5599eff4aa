/*
 * Swaps the button's title for a spinner while work is in progress. m_title keeps the words
 * throughout, because the visible text is empty during loading; size, announcement and restored
 * text all come from it. setLoading is the one way to change the state after construction.
 */
#include "ui/signin/AuthPrimaryButton.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthAccessible.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

AuthPrimaryButton::AuthPrimaryButton(const QString &title, bool isLoading, AccessibilityAnnouncer &announcer,
    QWidget *parent)
    : StoneButton(title, 8, {StoneColor::buttonFill, StoneColor::buttonText, std::nullopt}, parent)
    , m_announcer(announcer)
    , m_title(title)
    , m_spinner(new SmallSpinner(this))
{
    installAuthAccessible();
    setFont(appBodyMedium(this));
    setAccessibleName(title);
    // Inside a dialog a push button is otherwise auto-default and could answer Return itself.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner covers the middle of the button, so mouse events must pass through it to the
    // button.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    // Sets the state directly instead of through setLoading, which would notify and announce.
    if (isLoading) {
        m_isLoading = true;
        setText(QString());
        m_spinner->show();
    }
}

void AuthPrimaryButton::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    // The spinner stands in for the title; the accessible name keeps it.
    setText(loading ? QString() : m_title);
    m_spinner->setVisible(loading);
    // Must follow the change of m_isLoading, since the notification reads accessibleValue() at
    // once.
    notifyAuthAccessibleValueChanged(*this);
    if (loading)
        m_announcer.announce(m_title + QStringLiteral(", in progress"));
}

QString AuthPrimaryButton::accessibleValue() const
{
    return m_isLoading ? QStringLiteral("In progress") : QString();
}

// Measured from m_title, so the width does not shrink when the text is emptied. A font 20 pixels
// high gives 34, one 40 high gives 40.
QSize AuthPrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_title) + 2 * sidePadding, std::max(minimumHeight, metrics.height())};
}

} // namespace quorell
