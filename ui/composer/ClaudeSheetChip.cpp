/*
 * Shows one button and opens or closes a dialog to match a flag that the caller owns through a
 * binding. setOpen writes the flag, then syncSheet reads it back and opens or rejects the dialog.
 * When the dialog is closed from its own side, the finished handler turns the flag off, so the two
 * agree again.
 */
#include "ui/composer/ClaudeSheetChip.h"

#include "ui/composer/ClaudeChipFace.h"
#include "ui/composer/ClaudeControlButton.h"
#include "ui/composer/ClaudeThreadSheet.h"
#include "viewmodels/composer/ClaudeControlFaces.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtGui/QHideEvent>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

ClaudeSheetChip::ClaudeSheetChip(int height, const QFont &font, Binding<bool> isOpen, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_isOpen(std::move(isOpen))
    , m_clock(clock)
    , m_claude(std::make_unique<ComposerClaude>())
    , m_face(new ClaudeChipFace(height, font))
    , m_button(new ClaudeControlButton(m_face, this))
{
    setObjectName(QStringLiteral("ClaudeSheetChip"));
    m_button->setObjectName(QStringLiteral("composer-claude-sheet"));
    m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, [this] { setOpen(true); });
}

ClaudeSheetChip::~ClaudeSheetChip() = default;

void ClaudeSheetChip::setClaude(const ComposerClaude &claude)
{
    *m_claude = claude;
    const ClaudeSheetChipFace face = claude::sheetChipFace(claude);
    m_face->setFace(face.value, face.symbol, face.isHot);
    m_button->setAccessibleName(face.accessibilityLabel);
    m_button->setAccessibleDescription(face.hint);
    m_button->setAccessibleValue(face.accessibilityValue);
    m_button->updateGeometry();
    if (m_sheet)
        m_sheet->setClaude(sheetValue());
    // The caller may have changed the flag along with the value, so it is read again here.
    syncSheet();
}

void ClaudeSheetChip::syncSheet()
{
    // A binding without a getter counts as closed.
    const bool open = m_isOpen.get && m_isOpen.get();
    if (open && !m_sheet) {
        m_sheet = new ClaudeThreadSheet(sheetValue(), m_clock, this);
        connect(m_sheet, &QDialog::finished, this, [this](int) {
            if (m_sheet)
                m_sheet->deleteLater();
            // Cleared before setOpen, so the syncSheet it calls finds no dialog to reject a second
            // time. The deletion is deferred because the dialog is still emitting this signal.
            m_sheet = nullptr;
            // After a close that began with the flag, it is already off and is not written again.
            if (m_isOpen.get && m_isOpen.get())
                setOpen(false);
        });
        m_sheet->open();
    } else if (!open && m_sheet) {
        // Closing runs finished, which lets the sheet go.
        m_sheet->reject();
    }
}

// Spontaneous hides come from the window system, for example on minimising, and leave the sheet
// open.
void ClaudeSheetChip::hideEvent(QHideEvent *event)
{
    // The chip left the screen: its sheet closes and stays closed.
    if (!event->spontaneous() && m_sheet)
        setOpen(false);
    QWidget::hideEvent(event);
}

ComposerClaude ClaudeSheetChip::sheetValue()
{
    ComposerClaude value = *m_claude;
    // The callback is captured by copy and the chip through a guarded pointer, because the sheet
    // keeps this function and the chip may take a new value, or be destroyed, before it runs.
    value.openConnections = [self = QPointer<ClaudeSheetChip>(this), openConnections = m_claude->openConnections] {
        if (self)
            self->setOpen(false);
        if (openConnections)
            openConnections();
    };
    return value;
}

void ClaudeSheetChip::setOpen(bool open)
{
    if (m_isOpen.set)
        m_isOpen.set(open);
    // The flag is read back, not assumed: if the caller's setter refuses the change, the sheet
    // stays as it was.
    syncSheet();
}

} // namespace quorell
