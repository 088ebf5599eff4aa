/*
 * Connects the detail pane to the files list, once as a titled form section and once as a bare
 * widget. Both entry points use the same builder, which reads the pane's inputs afresh at each
 * run. The pane is captured by reference throughout, so it must outlive the widgets made here.
 */
#include "ui/assets/AssetFilesSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetFilesContent.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/settings/SettingsForm.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The list over the pane's current inputs; "Try Again" reloads the whole detail.
void fillAssetFiles(AssetDetailPaneModel &pane, QWidget &content, QVBoxLayout &column)
{
    const AssetDetailInputs &inputs = pane.inputs();
    AssetFilesContent::Inputs files{inputs.asset, inputs.availability, {}, [&pane] { pane.reload(); }};
    // The list shows its preview buttons by whether this callback is set, so it stays empty when
    // the pane offers none. The wrapper asks the pane again at the click, when its inputs may have
    // changed.
    if (inputs.onOpenFile) {
        files.onOpenFile = [&pane](const AssetFile &file) {
            if (pane.inputs().onOpenFile)
                pane.inputs().onOpenFile(file);
        };
    }
    column.addWidget(new AssetFilesContent(pane.detail(), std::move(files), &content));
}

} // namespace

void addAssetFilesSection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection(QStringLiteral("Files"));
    section->setObjectName(QStringLiteral("asset-files-section"));
    AssetDetailPaneModel &pane = context.pane;
    addAssetInputsBody(*section, pane,
        [&pane](QWidget &content, QVBoxLayout &column) { fillAssetFiles(pane, content, column); });
}

QWidget *makeAssetFilesContent(const AssetDetailContext &context, QWidget *parent)
{
    AssetDetailPaneModel &pane = context.pane;
    auto *body = new AssetSectionBody(
        [&pane](QWidget &content, QVBoxLayout &column) { fillAssetFiles(pane, content, column); }, parent);
    // Only new inputs rebuild the body; files, loading and errors are followed by the
    // AssetFilesContent inside it.
    QObject::connect(&pane, &AssetDetailPaneModel::changed, body, [body](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs)
            body->refresh();
    });
    return body;
}

} // namespace quorell
