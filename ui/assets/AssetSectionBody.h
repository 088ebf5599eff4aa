#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class AssetDetailPaneModel;
class SettingsFormSection;

// A row of a detail section whose content is made anew whenever what it
// shows changes: fill() lays its widgets into the column it is given, which
// replaces the one before.
class AssetSectionBody final : public QWidget
{
    Q_OBJECT

public:
    using Fill = std::function<void(QWidget &content, QVBoxLayout &column)>;

    AssetSectionBody(Fill fill, QWidget *parent);

    void refresh();

private:
    Fill m_fill;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

// Gives section one body row, made again whenever the pane's inputs change;
// the section shows only while shows() holds (always without it).
AssetSectionBody *addAssetInputsBody(SettingsFormSection &section, AssetDetailPaneModel &pane,
    AssetSectionBody::Fill fill, std::function<bool()> shows = {});

} // namespace quorell
