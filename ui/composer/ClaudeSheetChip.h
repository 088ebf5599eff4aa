#pragma once

#include "viewmodels/common/Binding.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <memory>

namespace quorell {

class ClaudeChipFace;
class ClaudeControlButton;
class ClaudeThreadSheet;
class Clock;
struct ComposerClaude;

// The one chip that puts all Claude choices behind a sheet: its face shows
// the summary of the settings in effect ("Opus · High"), and a click turns
// the caller's isOpen on, which presents the Claude thread sheet. However
// the sheet closes, isOpen goes off; "Folders for This Wyrle…" closes the
// sheet before it calls the value's openConnections; and hiding the chip
// closes its sheet for good.
class ClaudeSheetChip final : public QWidget
{
    Q_OBJECT

public:
    // The clock outlives the chip; the sheet's readings leave on it.
    ClaudeSheetChip(int height, const QFont &font, Binding<bool> isOpen, Clock &clock, QWidget *parent = nullptr);
    ~ClaudeSheetChip() override;

    // Idempotent: the face, and an open sheet, follow the new value.
    void setClaude(const ComposerClaude &claude);
    // Presents or closes the sheet as the caller's isOpen now says.
    void syncSheet();

    ClaudeControlButton *button() const { return m_button; }
    // While open.
    ClaudeThreadSheet *sheet() const { return m_sheet; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // The chip's value, with openConnections closing the sheet first.
    ComposerClaude sheetValue();
    void setOpen(bool open);

    Binding<bool> m_isOpen;
    Clock &m_clock;
    std::unique_ptr<ComposerClaude> m_claude;
    ClaudeChipFace *m_face;
    ClaudeControlButton *m_button;
    QPointer<ClaudeThreadSheet> m_sheet;
};

} // namespace quorell
