#pragma once

namespace quorell {

// What the composer's attach controls read of its state.
struct ComposerAttachState
{
    bool allowsAttachments = true;
    bool isUploading = false;
    bool isSubmittingSend = false;
    bool isDisabled = false;
};

// The attach button is always shown and only disabled: when the composer
// offers no attachments, a batch is uploading, a send awaits its result or
// the composer is disabled.
bool isAttachDisabled(const ComposerAttachState &state);

// Whether the editor takes pasted and dropped pictures and files as
// attachments; otherwise it pastes and drops as plain text.
bool acceptsPastedAttachments(const ComposerAttachState &state);

} // namespace quorell
