/*
 * Remakes a form row by dropping its content widget and running the fill function on a new one.
 * addAssetInputsBody ties this to the pane: when the inputs field changes, the section's
 * visibility is settled first and the body is made again after it.
 */
#include "ui/assets/AssetSectionBody.h"

#include "ui/settings/SettingsForm.h"
#include "viewmodels/assets/AssetDetailPaneModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetSectionBody::AssetSectionBody(Fill fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The fill function runs before the constructor returns, so what it captures must be ready by
    // then.
    refresh();
}

void AssetSectionBody::refresh()
{
    // The old content may be what was just clicked: it goes later.
    if (m_content) {
        // Until the event loop deletes it, the old content stays in the layout; hidden, it takes
        // no space above the new.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_fill(*m_content, *column);
    m_layout->addWidget(m_content);
}

AssetSectionBody *addAssetInputsBody(SettingsFormSection &section, AssetDetailPaneModel &pane,
    AssetSectionBody::Fill fill, std::function<bool()> shows)
{
    auto *body = new AssetSectionBody(std::move(fill), &section);
    section.addRow(body);
    const auto update = [&section, body, shows = std::move(shows)](bool remake) {
        if (shows)
            section.setVisible(shows());
        if (remake)
            body->refresh();
    };
    // The constructor has already filled the body, so only the visibility is left to set.
    update(false);
    QObject::connect(&pane, &AssetDetailPaneModel::changed, body, [update](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs)
            update(true);
    });
    return body;
}

} // namespace quorell
