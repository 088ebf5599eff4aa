/*
 * Turns the pane's inputs into optional notes and gives each its own form section. The same
 * function decides whether a section shows and what its line says, so the two cannot disagree. A
 * function that returns nothing hides its section.
 */
#include "ui/assets/AssetNoteSections.h"

#include "models/assets/AssetLabels.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetNoteLine.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetCustodyNotes.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// What one note line needs. The ink defaults to the quiet tertiary colour, so a note names an ink
// only when it may need another.
struct AssetNoteText
{
    QString symbol{};
    QString text{};
    StoneColor ink{StoneColor::textTertiary};
};

using AssetNoteOf = std::function<std::optional<AssetNoteText>(const AssetDetailInputs &)>;

// A section of one note line, shown while the inputs give a note.
void addAssetNoteSection(SettingsForm &form, AssetDetailPaneModel &pane, const QString &name, const AssetNoteOf &note)
{
    SettingsFormSection *section = form.addSection();
    section->setObjectName(name);
    // Both lambdas copy the note function, because the reference passed in ends with this call
    // while the section goes on asking. The pane is held by reference and read afresh each time.
    addAssetInputsBody(
        *section, pane,
        [&pane, note](QWidget &content, QVBoxLayout &column) {
            if (const std::optional<AssetNoteText> shown = note(pane.inputs()))
                column.addWidget(new AssetNoteLine(shown->symbol, shown->text, shown->ink, &content));
        },
        [&pane, note] { return note(pane.inputs()).has_value(); });
}

} // namespace

QString assetProposalNote(const AssetDetailInputs &inputs)
{
    // Three arguments pick another overload, one that returns an optional, so this is no
    // recursion. Its absent note becomes an empty string.
    return assetProposalNote(inputs.asset, inputs.availability, inputs.onlyOwnerCanRead).value_or(QString());
}

void addAssetNoteSections(SettingsForm &form, const AssetDetailContext &context)
{
    addAssetNoteSection(form, context.pane, QStringLiteral("asset-lock-note"),
        [](const AssetDetailInputs &inputs) -> std::optional<AssetNoteText> {
            if (!inputs.availability.lockReason)
                return std::nullopt;
            return AssetNoteText{QStringLiteral("lock"), message(*inputs.availability.lockReason)};
        });
    addAssetNoteSection(form, context.pane, QStringLiteral("asset-deleted-thread-note"),
        [](const AssetDetailInputs &inputs) -> std::optional<AssetNoteText> {
            if (!inputs.threadWasDeleted)
                return std::nullopt;
            return AssetNoteText{QStringLiteral("info.circle"), assetDeletedThreadNote()};
        });
    // A failed reconciliation, or one this build does not know, is drawn as an error.
    addAssetNoteSection(form, context.pane, QStringLiteral("asset-security-note"),
        [](const AssetDetailInputs &inputs) -> std::optional<AssetNoteText> {
            const auto security = notice(inputs.asset.reconciliationStatus);
            // A status without a notice gives no note, which hides the section.
            if (!security)
                return std::nullopt;
            const bool attention = security->tone == AssetReconciliationNotice::Tone::attention;
            return AssetNoteText{security->systemImage, security->message,
                attention ? StoneColor::error : StoneColor::textTertiary};
        });
}

} // namespace quorell
