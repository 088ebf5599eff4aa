#pragma once

#include "models/navigation/SettingsPane.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The narrow layout's list of settings panes ("SettingsList", titled
// "Settings"): four sections of rows, each a pane's symbol and title that
// opens the pane. This Computer has no row here.
class SettingsList final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsList(std::function<void(SettingsPane)> openPane, QWidget *parent = nullptr);

    // The title of a pane's row, as button text ("&&" for an ampersand).
    static QString rowTitle(SettingsPane pane);
};

} // namespace quorell
