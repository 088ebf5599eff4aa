#pragma once

#include "viewmodels/claude/WyrleClaudeToolsPageModel.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

class SettingsSheet;
struct Wyrle;

// Opens a wyrle's Claude tools page for one Claude account in the settings
// sheet over `over`: a fresh page and model each time, gone with the sheet,
// while changes already sent still finish. `closed` runs once it closed.
SettingsSheet *openWyrleClaudeToolsSheet(QWidget &over, const Wyrle &wyrle, const QString &accountId,
    WyrleClaudeToolsPageModel::Dependencies dependencies, std::function<void()> closed = {});

} // namespace quorell
