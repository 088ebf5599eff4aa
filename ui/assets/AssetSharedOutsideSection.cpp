/*
 * Shows the asset's external share links, either as a form section or as a block that stands by
 * itself. Both builders hand their container and list content to followAssetSharedOutside, which
 * makes the rows anew on each update and sets the container's visibility. A row's first callback
 * performs a send to the link destination, and its second passes the share to the pane's
 * requestRevoke. The list's retry reloads the shares.
 */
#include "ui/assets/AssetSharedOutsideSection.h"

#include "base/time/Clock.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetDetailListContent.h"
#include "ui/assets/AssetExternalShareRow.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetSharedOutsideTexts.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Fills content from the detail's links and shows whole while there is
// anything to show, on every change of the links or of the pane's inputs.
void followAssetSharedOutside(QWidget &whole, AssetDetailListContent &content, const AssetDetailContext &context)
{
    using F = AssetDetailViewModel::Field;
    // The ids being revoked are followed too, as a revocation can start or end while the list of
    // links stays the same.
    const QList<F> fields{F::shares, F::sharesErrorMessage, F::revokingShareIds};
    followAssetDetailList(whole, context, fields, [&whole, &content, context] {
        const AssetDetailViewModel &detail = context.detail;
        const AssetDetailInputs &inputs = context.inputs();
        // One reading of the clock serves all rows of an update.
        const QDateTime now = context.clock.now();
        QList<QWidget *> rows;
        for (const AssetExternalShare &share : detail.shares()) {
            // The first two values are the same for all rows, while isRevoking is the row's own:
            // with links "a" and "b" and only "b" among the revoking ids, just the row of "b" is
            // marked.
            const AssetExternalShareRow::State state{.primaryActions = inputs.primaryActions,
                .isBusy = inputs.isBusy,
                .isRevoking = detail.revokingShareIds().contains(share.id)};
            // The share is copied into the second callback, because the loop's reference points
            // into a list that may have been replaced by the time the row is used.
            rows.append(new AssetExternalShareRow(
                share, state, now, [context] { context.perform(AssetAction::sendTo(AssetSendDestination::link)); },
                [context, share] { context.pane.requestRevoke(share); }));
        }
        content.setError(detail.sharesErrorMessage());
        content.setRows(rows);
        // No links but an error still shows the container, so that the failure can be seen; with
        // neither it is hidden.
        whole.setVisible(!detail.shares().isEmpty() || detail.sharesErrorMessage());
    });
}

} // namespace

void addAssetSharedOutsideSection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection(assetsharedoutside::title(), assetsharedoutside::footer());
    section->setObjectName(QStringLiteral("asset-shared-outside"));
    // The section asks for hairlines between its parts, where the block asks for the error as a
    // footnote.
    auto *content = new AssetDetailListContent(
        {.hairlines = true}, [context] { context.pane.reloadShares(); }, section);
    section->addRow(content);
    followAssetSharedOutside(*section, *content, context);
}

// Carries the title as a label of its own, but not the footer text that the section has.
QWidget *makeAssetSharedOutsideBlock(const AssetDetailContext &context, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("asset-shared-outside-block"));
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new AssetSectionLabel(assetsharedoutside::title(), block));
    auto *content = new AssetDetailListContent(
        {.footnoteError = true}, [context] { context.pane.reloadShares(); }, block);
    stack->addWidget(content);
    followAssetSharedOutside(*block, *content, context);
    return block;
}

} // namespace quorell
