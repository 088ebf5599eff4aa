/*
 * Shows a line of text beside a link button, and runs a stored callback when that button is
 * clicked. A single call of present replaces text, colour, button and callback together, so
 * nothing of an earlier note stays behind.
 */
#include "ui/design/StoneRoles.h"
#include "ui/tasks/MentionNoteRow.h"

#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

MentionNoteRow::MentionNoteRow(QWidget *parent)
    : QWidget(parent)
    , m_text(timelineRowLabel(appFootnote(this), StoneColor::textTertiary, this))
    , m_tryAgain(new TextLinkButton(QStringLiteral("Try Again"), this))
{
    m_tryAgain->setFont(appFootnote(this));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_tryAgain, 0, Qt::AlignTop);
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { pressTryAgain(); });
}

void MentionNoteRow::present(const QString &text, StoneColor ink, std::optional<TryAgain> tryAgain)
{
    m_text->setText(text);
    inkWithStone(*m_text, ink);
    m_tryAgain->setVisible(tryAgain.has_value());
    m_tryAgain->setAccessibleName(tryAgain ? tryAgain->accessibleName : QString());
    // Without a retry the callback is emptied. offersTryAgain reports exactly this state, and
    // pressTryAgain tests it because calling an empty std::function would throw.
    m_onTryAgain = tryAgain ? std::move(tryAgain->onPress) : std::function<void()>();
}

QString MentionNoteRow::text() const
{
    return m_text->text();
}

bool MentionNoteRow::offersTryAgain() const
{
    return static_cast<bool>(m_onTryAgain);
}

void MentionNoteRow::pressTryAgain() const
{
    if (m_onTryAgain)
        m_onTryAgain();
}

} // namespace quorell
