/*
 * Adds two sections whose bodies are drawn from the pane's inputs. Each builder lambda reads
 * pane.inputs() anew when it runs and fills the column it is given; when it runs is left to
 * addAssetInputsBody.
 */
#include "ui/assets/AssetDetailsSections.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetFormFactRow.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/assets/AssetSelectableText.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetDetailSectionContent.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

void addAssetDetailsSections(SettingsForm &form, const AssetDetailContext &context)
{
    AssetDetailPaneModel &pane = context.pane;
    SettingsFormSection *details = form.addSection();
    details->setObjectName(QStringLiteral("asset-details"));
    addAssetInputsBody(*details, pane, [&pane](QWidget &content, QVBoxLayout &column) {
        const AssetDetailInputs &inputs = pane.inputs();
        for (const AssetDetailFact &fact : assetDetailFacts(inputs.asset, bool(inputs.onOpenThread))) {
            // The flag is true for each kind but plain, so a thread link gets it as well as its
            // press handler.
            AssetFormFactRow::Value value{fact.value, fact.kind != AssetDetailFact::Kind::plain};
            if (fact.kind == AssetDetailFact::Kind::threadLink) {
                // The message's thread opens, not the message.
                value.onPress = [&pane, threadId = inputs.asset.threadId.value_or(QString())] {
                    // The thread's id is fixed when the row is built, but the handler is looked up
                    // at the press, since newer inputs may have replaced or cleared it. An asset
                    // without a thread id would pass an empty string.
                    if (pane.inputs().onOpenThread)
                        pane.inputs().onOpenThread(threadId);
                };
            }
            column.addWidget(new AssetFormFactRow(fact.label, value, &content));
        }
    });

    SettingsFormSection *description = form.addSection(QStringLiteral("Content"));
    description->setObjectName(QStringLiteral("asset-content"));
    addAssetInputsBody(
        *description, pane,
        [&pane](QWidget &content, QVBoxLayout &column) {
            // The builder and the condition below ask the same function, so they agree on when
            // there is content. The check here keeps the dereference valid even if the builder
            // runs without any.
            const std::optional<QString> text = assetContentText(pane.inputs().asset);
            if (!text)
                return;
            column.addWidget(assetSelectableText(*text, appBody(&content), StoneColor::text, &content));
        },
        [&pane] { return assetContentText(pane.inputs().asset).has_value(); });
}

} // namespace quorell
