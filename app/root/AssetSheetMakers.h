#pragma once

class QDialog;
class QWidget;

namespace quorell {

class AssetLibraryLoading;
struct AssetAppSendSheetRequest;
struct AssetDeckExportRequest;
struct AssetHandoffSheetRequest;
struct AssetProposeSheetRequest;
struct AssetShareSheetRequest;
struct AssetSheetServices;

// One maker a sheet, each in a file of its own; the dialog is window-modal
// over parent and deletes itself once closed.
QDialog *makeAssetProposeSheet(const AssetProposeSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent);
QDialog *makeAssetHandoffSheet(const AssetHandoffSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent);
QDialog *makeAssetShareSheet(const AssetShareSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent);
QDialog *makeAssetAppSendSheet(const AssetAppSendSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent);
QDialog *makeAssetDeckExportSheet(const AssetDeckExportRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent);

} // namespace quorell
