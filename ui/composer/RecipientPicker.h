#pragma once

#include "viewmodels/composer/ComposerInputs.h"

#include <QtCore/QHash>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QMenu;

namespace quorell {

class ComposerMenuChip;
class RecipientChipLabel;

// The recipient chip: a menu of the agents to switch to when the recipient
// offers any, else the chip's face alone, read as one element. Either form
// is named "composer-recipient". Picking an agent, ticked or not, calls the
// recipient's onChoose; the ticks show the value, never the click.
class RecipientPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit RecipientPicker(QWidget *parent = nullptr);

    // Idempotent: the form, the face and the menu follow the recipient.
    void setRecipient(const ComposerRecipient &recipient);

    // The agent menu; null while the chip is a plain label.
    QMenu *menu() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showForm();
    // Made again only when what it shows changed: made again while open, it
    // would lose the item under the keyboard, and a screen reader its place.
    void rebuildMenu();
    // Renders the agents' faces again when the agents, the appearance or
    // the screen's scale moved.
    void refreshMenuIcons();

    ComposerRecipient m_recipient;
    int m_iconSize;
    ComposerMenuChip *m_menuChip = nullptr;
    RecipientChipLabel *m_plainLabel = nullptr;
    QString m_menuIconsKey;
    // What the menu shows: each item's text and check, its faces and ink.
    QString m_menuShown;
    QHash<QString, QPixmap> m_menuIcons;
};

} // namespace quorell
