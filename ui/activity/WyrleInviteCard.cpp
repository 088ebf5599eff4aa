/*
 * Shows an invitation and passes the press on its accept bar to a callback. The card's members
 * hold the state; its setters store a changed value and call apply(), which pushes everything into
 * the labels and the bar at once. The bar draws its own text and places a child spinner, both
 * measured by contentWidth(), so they stay one centred group. A press doesn't switch the card to
 * accepting: that state comes from the constructor or setAccepting(), so whoever handles the
 * callback has to report it.
 */
#include "ui/activity/WyrleInviteCard.h"

#include "base/text/Capitalized.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/FocusRing.h"
#include "ui/design/IconBadge.h"
#include "ui/design/Panel.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// The full-width accept bar: a filled rounded bar with its text centred,
// a spinner before it while accepting.
class InviteAcceptBar final : public QAbstractButton
{
public:
    explicit InviteAcceptBar(QWidget *parent)
        : QAbstractButton(parent)
        , m_spinner(new SmallSpinner(this))
    {
        setObjectName(QStringLiteral("activity-invite-accept"));
        setFont(appBodyMedium(this));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_spinner->hide();
        // The spinner's ink is set on the spinner as a role, so it is set again when the scheme
        // changes. The bar's text needs no such step, since paintEvent() looks its colour up each
        // time.
        followColorScheme(*this, [this](ColorScheme) { applyInk(); });
    }

    void setAccepting(bool accepting)
    {
        m_accepting = accepting;
        setText(accepting ? QStringLiteral("Joining…") : QStringLiteral("Accept invite"));
        setAccessibleName(text());
        // A disabled QAbstractButton emits no clicked() for mouse or keyboard, which is what stops
        // a second press while joining.
        setEnabled(!accepting);
        m_spinner->setVisible(accepting);
        applyInk();
        // Has to come after the new text and m_accepting, as both go into contentWidth(). The
        // bar's size may stay the same, so no resizeEvent() can be counted on to move the spinner.
        placeSpinner();
        update();
    }

    // Leaves 16 pixels on each side of the content and 12 above and below the text.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {contentWidth() + 32, metrics.height() + 24};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        placeSpinner();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StoneColor fill = m_accepting ? StoneColor::surface : StoneColor::buttonFill;
        painter.fillPath(roundedShape(QRectF(rect()), 12), stoneColor(fill, *this));
        painter.setPen(stoneColor(ink(), *this));
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // At rest, a 100-pixel text in a 300-pixel bar starts at (300 - 100) / 2 = 100. While
        // accepting, the group is wider by the spinner and an 8-pixel gap, and the text starts
        // that much after the group's left edge, where placeSpinner() puts the spinner.
        const int left = (width() - contentWidth()) / 2 + (m_accepting ? SmallSpinner::side + 8 : 0);
        painter.drawText(QRect(left, 0, textWidth, height()), Qt::AlignVCenter | Qt::TextSingleLine, text());
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 12, *this, stoneColor(fill, *this));
    }

private:
    // Pairs with the fill chosen in paintEvent(): text on surface, buttonText on buttonFill.
    // Change the two choices together.
    StoneColor ink() const { return m_accepting ? StoneColor::text : StoneColor::buttonText; }

    // The one measure of the centred group, used for the size hint, the text and the spinner. A
    // different sum in one of them would make text and spinner overlap or drift apart.
    int contentWidth() const
    {
        return fontMetrics().horizontalAdvance(text()) + (m_accepting ? SmallSpinner::side + 8 : 0);
    }

    void placeSpinner()
    {
        const int left = (width() - contentWidth()) / 2;
        m_spinner->setGeometry(left, (height() - SmallSpinner::side) / 2, SmallSpinner::side, SmallSpinner::side);
    }

    void applyInk() { setStoneRole(*m_spinner, QPalette::WindowText, ink()); }

    SmallSpinner *m_spinner;
    bool m_accepting = false;
};

WyrleInviteCard::WyrleInviteCard(ActivityWyrleInvite invite, bool isAccepting, std::optional<QString> actionError,
    std::function<void()> onAccept, QWidget *parent)
    : QWidget(parent)
    , m_invite(std::move(invite))
    , m_accepting(isAccepting)
    , m_actionError(std::move(actionError))
    , m_onAccept(std::move(onAccept))
{
    setObjectName(QStringLiteral("WyrleInviteCard"));
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(new IconBadge(QStringLiteral("person.2.fill"), 40, stoneColor(StoneColor::textTertiary), content),
        0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_name = timelineRowLabel(appBodyMedium(this), StoneColor::text, content);
    m_name->setObjectName(QStringLiteral("inviteWyrleName"));
    m_subtitle = timelineRowLabel(appCaption(this), StoneColor::textTertiary, content);
    m_subtitle->setObjectName(QStringLiteral("inviteSubtitle"));
    m_role = timelineRowLabel(appCaption(this), StoneColor::textSecondary, content);
    m_role->setObjectName(QStringLiteral("inviteRole"));
    for (QLabel *label : {m_name, m_subtitle, m_role})
        lines->addWidget(label);
    header->addLayout(lines, 1);
    column->addLayout(header);

    m_accept = new InviteAcceptBar(content);
    // Reads m_onAccept at the time of the press, so setOnAccept() needs no new connection. The
    // test for an empty function matters because calling an empty std::function throws.
    connect(m_accept, &QAbstractButton::clicked, this, [this] {
        if (!m_accepting && m_onAccept)
            m_onAccept();
    });
    column->addWidget(m_accept);

    m_error = timelineRowLabel(appCaption(this), StoneColor::error, content);
    m_error->setObjectName(QStringLiteral("inviteActionError"));
    column->addWidget(m_error);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, 16, 12, this));
    // Comes last because apply() uses every label and the bar, whose pointers have no value before
    // they are assigned above.
    apply();
}

// A missing name and an empty one are treated alike, so the line never starts with a bare "
// invited you".
QString WyrleInviteCard::subtitle(const ActivityWyrleInvite &invite)
{
    if (invite.invitedByName && !invite.invitedByName->isEmpty())
        return *invite.invitedByName + QStringLiteral(" invited you");
    return QStringLiteral("You've been invited");
}

QString WyrleInviteCard::roleLine(const QString &role)
{
    return QStringLiteral("Role: ") + text::capitalizedWords(role);
}

void WyrleInviteCard::setInvite(const ActivityWyrleInvite &invite)
{
    if (invite == m_invite)
        return;
    m_invite = invite;
    apply();
}

void WyrleInviteCard::setAccepting(bool accepting)
{
    if (accepting == m_accepting)
        return;
    m_accepting = accepting;
    apply();
}

// No value hides the error line, while an empty string counts as an error and leaves the line
// visible without text.
void WyrleInviteCard::setActionError(const std::optional<QString> &error)
{
    if (error == m_actionError)
        return;
    m_actionError = error;
    apply();
}

// Nothing on the card depends on the callback, so apply() isn't needed.
void WyrleInviteCard::setOnAccept(std::function<void()> onAccept)
{
    m_onAccept = std::move(onAccept);
}

// Writes all the state each time, whichever part changed, so a new setter only has to store its
// value and call this.
void WyrleInviteCard::apply()
{
    m_name->setText(m_invite.wyrleName);
    m_subtitle->setText(subtitle(m_invite));
    m_role->setText(roleLine(m_invite.role));
    m_accept->setAccepting(m_accepting);
    m_error->setText(m_actionError.value_or(QString()));
    m_error->setVisible(m_actionError.has_value());
}

} // namespace quorell
