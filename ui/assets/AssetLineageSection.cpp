/*
 * Fills one form section with an asset's relations, or with the error met while loading them. The
 * labels come from the detail model through a body that can be built again, and the model's change
 * signal drives both that rebuild and whether the section shows.
 */
#include "ui/assets/AssetLineageSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/AssetDetailSectionContent.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

void addAssetLineageSection(SettingsForm &form, const AssetDetailContext &context)
{
    SettingsFormSection *section = form.addSection(QStringLiteral("Lineage"));
    section->setObjectName(QStringLiteral("asset-lineage"));
    AssetDetailViewModel &detail = context.detail;
    // The error line comes first and does not replace the relations: with an error and two
    // relations there are three lines.
    auto *body = new AssetSectionBody(
        [&detail](QWidget &content, QVBoxLayout &column) {
            if (detail.relationsErrorMessage())
                column.addWidget(screenLabel(assetRelationsFailedText(), appBody(&content), StoneColor::error,
                    Qt::AlignLeft, &content));
            for (const AssetRelation &relation : detail.relations())
                column.addWidget(screenLabel(assetRelationLine(relation), appBody(&content), StoneColor::text,
                    Qt::AlignLeft, &content));
        },
        section);
    section->addRow(body);
    const auto update = [section, body, &detail] {
        section->setVisible(detail.relationsErrorMessage() || !detail.relations().isEmpty());
        body->refresh();
    };
    section->setVisible(detail.relationsErrorMessage() || !detail.relations().isEmpty());
    // The body is the connection's context, so the handler ends with the body whose pointer it
    // captured. Changes of other fields rebuild nothing.
    QObject::connect(&detail, &AssetDetailViewModel::changed, body, [update](AssetDetailViewModel::Field field) {
        if (field == AssetDetailViewModel::Field::relations
            || field == AssetDetailViewModel::Field::relationsErrorMessage)
            update();
    });
}

} // namespace quorell
