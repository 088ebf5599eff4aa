/*
 * Lays out one row of menu chips and keeps their faces and menus in step with a single stored
 * value. The constructor builds the four chips once, hidden; setClaude then copies the new value
 * into that store, asks which chips to show and refreshes those. Chips are never rebuilt, so their
 * buttons and menus stay the same objects.
 */
#include "ui/composer/ClaudeComposerChips.h"

#include "ui/composer/ClaudeChipFace.h"
#include "ui/composer/ClaudeChoiceMenus.h"
#include "ui/composer/ClaudeControlButton.h"
#include "viewmodels/composer/ClaudeControlFaces.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

// makeChip reads m_height, m_font and *m_claude, so these must stay declared before m_chips.
ClaudeComposerChips::ClaudeComposerChips(int height, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_font(font)
    , m_claude(std::make_unique<ComposerClaude>())
    , m_chips{makeChip(ClaudeControl::model), makeChip(ClaudeControl::effort), makeChip(ClaudeControl::permissions),
          makeChip(ClaudeControl::folder)}
{
    setObjectName(QStringLiteral("ClaudeComposerChips"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const Chip &chip : m_chips) {
        row->addWidget(chip.button, 0, Qt::AlignVCenter);
        chip.button->hide();
    }
}

ClaudeComposerChips::~ClaudeComposerChips() = default;

ClaudeComposerChips::Chip ClaudeComposerChips::makeChip(ClaudeControl control)
{
    auto *face = new ClaudeChipFace(m_height, m_font);
    auto *button = new ClaudeControlButton(face, this);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The menu gets a reference to the stored value itself, so later code may assign to *m_claude
    // but must not replace the object.
    return Chip{.control = control,
        .button = button,
        .face = face,
        .menu = attachClaudeMenu(*button, control, *m_claude)};
}

void ClaudeComposerChips::setClaude(const ComposerClaude &claude)
{
    *m_claude = claude;
    const QList<ClaudeControl> shown = claude::composerChips(claude);
    for (const Chip &chip : m_chips) {
        const bool visible = shown.contains(chip.control);
        chip.button->setVisible(visible);
        // A hidden chip keeps its last face and menu until a later value shows it again.
        if (!visible)
            continue;
        const ClaudeControlFace face = claude::controlFace(claude, chip.control);
        chip.face->setFace(face.value, face.symbol, face.isHot);
        chip.button->setObjectName(face.identifier);
        chip.button->setAccessibleName(face.title);
        chip.button->setAccessibleDescription(face.hint);
        chip.button->setToolTip(face.hint);
        chip.button->setAccessibleValue(face.accessibilityValue);
        // The face sits in the button without a layout, so the row learns of a new face width only
        // from this call.
        chip.button->updateGeometry();
        fillClaudeMenu(*chip.menu, claude, chip.control);
    }
}

} // namespace quorell
