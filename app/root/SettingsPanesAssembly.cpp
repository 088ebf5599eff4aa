#include "app/root/SettingsPanesAssembly.h"

#include "ui/settings/SettingsPaneView.h"

namespace quorell {

QWidget *makeAppSettingsPane(SettingsPane, const SettingsPaneArguments &, const SettingsPanesServices &)
{
    return nullptr;
}

} // namespace quorell
