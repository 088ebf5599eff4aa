/*
 * Shows the asset's copies in connected apps, either as a form section or as a block that stands
 * by itself. Both builders put a list content into their container and pass the two to
 * followAssetSentTo, which fills the rows and decides whether the container shows. An update makes
 * all rows anew from the view model. The rows' actions go to the context's perform, and the list's
 * retry goes to the pane's reloadAppExports.
 */
#include "ui/assets/AssetSentToSection.h"

#include "base/time/Clock.h"
#include "ui/assets/AssetAppExportRow.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetDetailListContent.h"
#include "ui/assets/AssetDetailListRow.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetSentToTexts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Fills content from the detail's app copies and shows whole while there is
// anything to show, on every change of the copies or of the pane's inputs.
void followAssetSentTo(QWidget &whole, AssetDetailListContent &content, const AssetDetailContext &context)
{
    using F = AssetDetailViewModel::Field;
    // The context is copied because this callback runs again after the function has returned. The
    // two widgets are held by reference, so they have to be alive at each update.
    followAssetDetailList(whole, context, {F::appExports, F::appExportsErrorMessage}, [&whole, &content, context] {
        const AssetDetailViewModel &detail = context.detail;
        const AssetDetailInputs &inputs = context.inputs();
        // The clock is read once per update, so all rows are measured against the same moment.
        const QDateTime now = context.clock.now();
        // The rows get no parent here and are handed over in setRows below; a return in between
        // would leak them.
        QList<QWidget *> rows;
        for (const AssetAppExport &copy : detail.appExports()) {
            // The row's action sends to the app this copy is in, so the destination is worked out
            // from the copy and captured by value.
            const AssetSendDestination destination = assetAppExportDestination(copy.app);
            rows.append(new AssetAppExportRow(copy, {.primaryActions = inputs.primaryActions, .isBusy = inputs.isBusy},
                now, [context, destination] { context.perform(AssetAction::sendTo(destination)); }));
        }
        content.setError(detail.appExportsErrorMessage());
        content.setRows(rows);
        // An error alone is enough to show the container, or a failed load without copies would go
        // unseen. It hides only when there are neither copies nor an error.
        whole.setVisible(!detail.appExports().isEmpty() || detail.appExportsErrorMessage());
    });
}

// The section and the block share the error style, the retry style and the reload, and differ only
// in the hairlines.
AssetDetailListContent *makeAssetSentToContent(const AssetDetailContext &context, bool hairlines, QWidget *parent)
{
    return new AssetDetailListContent(
        {.footnoteError = true, .borderlessRetry = true, .hairlines = hairlines},
        [context] { context.pane.reloadAppExports(); }, parent);
}

} // namespace

void addAssetSentToSection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection(assetsentto::title(), assetsentto::explanation());
    section->setObjectName(QStringLiteral("asset-sent-to"));
    AssetDetailListContent *content = makeAssetSentToContent(context, true, section);
    section->addRow(content);
    followAssetSentTo(*section, *content, context);
}

// Lays the title above the list and the explanation below it, which the section gets from the
// form. Both are inside the block, so they hide with it when there is nothing to show.
QWidget *makeAssetSentToBlock(const AssetDetailContext &context, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("asset-sent-to-block"));
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new AssetSectionLabel(assetsentto::title(), block));
    AssetDetailListContent *content = makeAssetSentToContent(context, false, block);
    stack->addWidget(content);
    stack->addWidget(
        assetDetailListRowLine(assetsentto::explanation(), appFootnote(block), StoneColor::textTertiary, block));
    followAssetSentTo(*block, *content, context);
    return block;
}

} // namespace quorell
