#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quorell {

class AssetHandoffLabelRow;
class AssetShareLinkText;
class AssetShareSheetModel;
class SettingsForm;
class SettingsFormSection;
class SmallSpinner;
struct AssetCardViews;

// The window-modal "Share Externally" sheet over its model: the asset, its
// files to choose, the link's expiry and downloads, what the copy is, and
// after "Create Link" the link itself, shown this once with its copy button.
// While the link is being made nothing closes it; once made only "Done" does.
class AssetShareSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 520;

    // Takes the model over as a child.
    AssetShareSheet(AssetShareSheetModel *model, const AssetCardViews &views, QWidget *parent = nullptr);

    AssetShareSheetModel &model() const { return *m_model; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFiles();
    void buildLink();
    void buildCreated();
    void refresh();
    // The file rows anew, only when the listed files changed.
    void refreshFileRows();

    AssetShareSheetModel *m_model;
    QPushButton *m_cancel;
    QPushButton *m_create;
    SmallSpinner *m_creating;
    QPushButton *m_done;
    SettingsForm *m_form;
    SettingsFormSection *m_source;
    SettingsFormSection *m_files;
    QWidget *m_loadingRow;
    QWidget *m_loadFailedRow;
    QLabel *m_noFiles;
    QWidget *m_fileList;
    QStringList m_listedIds;
    QHash<QString, QCheckBox *> m_toggles;
    SettingsFormSection *m_link;
    QComboBox *m_expiry;
    QCheckBox *m_allowDownload;
    AssetHandoffLabelRow *m_warning;
    SettingsFormSection *m_custody;
    SettingsFormSection *m_errorSection;
    AssetHandoffLabelRow *m_error;
    SettingsFormSection *m_created;
    AssetShareLinkText *m_linkText;
    QPushButton *m_copy;
    // After the model: files listed while shown, the listing stopped when hidden.
    ShowingRelay m_showingRelay;
};

} // namespace quorell
