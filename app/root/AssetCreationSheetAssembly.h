#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

struct AssetCreationSheetRequest;
struct AssetLibraryPaneServices;

// The "New Asset…" sheet of a wyrle's library, over the pane's services:
// threads from the signed-in account's thread service, Create enabled by the
// app state's key status. The services' objects must outlive every sheet.
std::function<QDialog *(const AssetCreationSheetRequest &request, QWidget *parent)> assetCreationSheetMaker(
    const AssetLibraryPaneServices &services);

} // namespace quorell
