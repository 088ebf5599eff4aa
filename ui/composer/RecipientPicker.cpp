/*
 * Shows the recipient in one of two forms, a plain label or a chip with a menu of agents, and
 * swaps them as the list of agents becomes empty or not. setRecipient() stores the value and
 * showForm() brings form, texts and menu in line with it. For the menu, refreshMenuIcons() has to
 * run before rebuildMenu(), whose record of what is shown includes the icons' key. Both return
 * early when their key is unchanged, so they can be called freely, as on palette changes and when
 * the widget is shown.
 */
#include "ui/composer/RecipientPicker.h"

#include "ui/agents/AgentFaceImages.h"
#include "ui/composer/ComposerMenuChip.h"
#include "ui/composer/RecipientChipLabel.h"
#include "ui/design/AccessibleName.h"
#include "ui/design/ScaledLength.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/text/PlainMenuText.h"
#include "viewmodels/composer/ComposerRecipientRow.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace quorell {

namespace {

// A tab sets the model apart as the item's second text.
QString recipientMenuItemText(const Role &role)
{
    QString text = plainMenuText(role.name);
    // A role "Ada" with model "m1" gives "Ada", a tab, "m1"; a missing or empty model leaves the
    // tab out as well.
    if (role.model && !role.model->isEmpty())
        text += u'\t' + plainMenuText(*role.model);
    return text;
}

// The old form goes later: the change may come from one of its menu's items.
void recipientPickerRetireForm(QWidget *form)
{
    if (!form)
        return;
    // The old form stays a child until the event loop deletes it, so it gives up its name at once;
    // otherwise a lookup of "composer-recipient" could find it instead of the new form.
    form->setObjectName(QString());
    form->hide();
    form->deleteLater();
}

} // namespace

RecipientPicker::RecipientPicker(QWidget *parent)
    : QWidget(parent)
    , m_iconSize(qRound(scaledLength(this, 20, TextStyle::footnote)))
{
    setObjectName(QStringLiteral("RecipientPicker"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds a form straight away, so from here on exactly one of m_menuChip and m_plainLabel is
    // set.
    showForm();
}

QMenu *RecipientPicker::menu() const
{
    return m_menuChip ? m_menuChip->menu() : nullptr;
}

void RecipientPicker::setRecipient(const ComposerRecipient &recipient)
{
    m_recipient = recipient;
    showForm();
}

void RecipientPicker::showForm()
{
    const bool asMenu = !m_recipient.agents.isEmpty();
    if (asMenu && !m_menuChip) {
        recipientPickerRetireForm(m_plainLabel);
        m_plainLabel = nullptr;
        m_menuChip = new ComposerMenuChip(new RecipientChipLabel(m_iconSize, this), this);
        // The new chip's menu has not been filled yet. If agents go away and the same ones return,
        // the old record would match and rebuildMenu() would leave the menu empty.
        m_menuShown.clear();
        layout()->addWidget(m_menuChip);
    } else if (!asMenu && !m_plainLabel) {
        recipientPickerRetireForm(m_menuChip);
        m_menuChip = nullptr;
        m_plainLabel = new RecipientChipLabel(m_iconSize, this);
        layout()->addWidget(m_plainLabel);
    }
    QWidget *const form = asMenu ? static_cast<QWidget *>(m_menuChip) : m_plainLabel;
    form->setObjectName(QStringLiteral("composer-recipient"));
    setAccessibleNameWhenChanged(*form, recipientAccessibilityLabel(m_recipient));
    form->setAccessibleDescription(recipientAccessibilityHint(m_recipient));
    if (asMenu) {
        // The cast relies on the chip having been built above around a RecipientChipLabel.
        static_cast<RecipientChipLabel *>(m_menuChip->face())->setRecipient(m_recipient);
        refreshMenuIcons();
        rebuildMenu();
    } else {
        m_plainLabel->setRecipient(m_recipient);
    }
}

void RecipientPicker::refreshMenuIcons()
{
    const ColorScheme scheme = colorSchemeOf(palette());
    const qreal scale = devicePixelRatioF();
    const QString key = agentFaceImagesKey(m_recipient.agents, scheme, scale);
    if (key == m_menuIconsKey)
        return;
    m_menuIconsKey = key;
    m_menuIcons = renderAgentFaceImages(m_recipient.agents, scheme, scale);
}

void RecipientPicker::rebuildMenu()
{
    QMenu *const agentMenu = menu();
    if (!agentMenu)
        return;
    // Part of the record because the fallback symbol is drawn in this colour, so a new ink must
    // lead to new items.
    const QColor ink = stoneColor(StoneColor::text, *this);
    QString shown = m_menuIconsKey + u'\n' + ink.name();
    // One line per role with id, item text and tick: a current role "a1" named "Ada" adds "a1",
    // "Ada" and "1", separated by tabs. A change in any of these, or in their order, rebuilds the
    // menu.
    for (const Role &role : std::as_const(m_recipient.agents)) {
        shown += u'\n' + role.id + u'\t' + recipientMenuItemText(role) + u'\t'
            + (isCurrentRecipient(m_recipient, role) ? u'1' : u'0');
    }
    if (shown == m_menuShown)
        return;
    m_menuShown = shown;
    // May run inside the triggered handler of one of the items being cleared, through the
    // rebuildMenu() call below.
    clearMenuLater(*agentMenu);
    for (const Role &role : m_recipient.agents) {
        auto *item = new QAction(recipientMenuItemText(role), agentMenu);
        item->setObjectName(role.id);
        item->setCheckable(true);
        item->setChecked(isCurrentRecipient(m_recipient, role));
        const auto image = m_menuIcons.constFind(role.id);
        // A role with no rendered face gets the general symbol.
        item->setIcon(image != m_menuIcons.cend() ? QIcon(image.value()) : symbolIcon(u"cpu", ink));
        connect(item, &QAction::triggered, this, [this, id = role.id] {
            // The role as it is now: the menu outlives recipients that show alike.
            const auto found = std::find_if(m_recipient.agents.cbegin(), m_recipient.agents.cend(),
                [&id](const Role &agent) { return agent.id == id; });
            // The agent has left the list since the menu was made, so the click does nothing.
            if (found == m_recipient.agents.cend())
                return;
            // A copy, since found points into m_recipient, which the owner's answer may replace.
            const Role role = *found;
            // Copied first: the owner may answer with a new recipient at once.
            const std::function<void(const Role &)> choose = m_recipient.onChoose;
            // The owner may also delete this picker while answering, so members are touched
            // afterwards only if it still exists.
            const QPointer<RecipientPicker> alive(this);
            if (choose)
                choose(role);
            // Made again whatever the owner answered: the item checked itself.
            if (alive) {
                // The record still describes the ticks from before the click and would make
                // rebuildMenu() return early. If Ada is current, Bo is picked and the owner keeps
                // Ada, Bo would stay ticked without this.
                m_menuShown.clear();
                rebuildMenu();
            }
        });
        agentMenu->addAction(item);
    }
}

void RecipientPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_menuChip) {
        refreshMenuIcons();
        rebuildMenu();
    }
}

void RecipientPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On screen the scale may differ from the one the faces were drawn at.
    if (m_menuChip) {
        refreshMenuIcons();
        rebuildMenu();
    }
}

} // namespace quorell
