#pragma once

#include <QtWidgets/QDialog>

class QPushButton;

namespace quorell {

class AssetAppSendSheetModel;
class AssetHandoffLabelRow;
class SettingsForm;
class SettingsFormSection;
class SmallSpinner;
struct AssetCardViews;

// The window-modal sheet that sends a copy of an asset to one connected app
// (a Notion page, a Google Doc or presentation, a Slack message), over its
// model. Until the send has ended it shows the source, where the copy goes,
// what is sent and who reads it on the way, with Cancel and Send; once it
// ended, only the outcome and Done. Showing it loads; while a send runs
// Cancel, Escape and the window's close do nothing.
class AssetAppSendSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 520;
    static constexpr int idealWidth = 520;
    static constexpr int idealHeight = 640;

    // Takes the model over as a child; views makes the source's thumbnail.
    AssetAppSendSheet(AssetAppSendSheetModel *model, const AssetCardViews &views, QWidget *parent = nullptr);

    AssetAppSendSheetModel &model() const { return *m_model; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();

    AssetAppSendSheetModel *m_model;
    SettingsForm *m_form;
    QPushButton *m_cancel;
    QPushButton *m_send;
    SmallSpinner *m_sending;
    QPushButton *m_done;
    // The sections shown until the send has ended.
    QList<SettingsFormSection *> m_formSections;
    SettingsFormSection *m_whatsSent;
    AssetHandoffLabelRow *m_error;
    SettingsFormSection *m_errorSection;
    SettingsFormSection *m_sentSection;
    QPushButton *m_open;
    SettingsFormSection *m_unknownSection;
    bool m_showsError{false};
};

} // namespace quorell
