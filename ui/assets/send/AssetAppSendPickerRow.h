#pragma once

#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;

namespace quorell {

class AssetAppSendSheetModel;

// Where the copy goes inside the app, for the destinations that ask: the
// Notion page it goes under ("asset-app-send-parent") or the Slack channel
// ("asset-app-send-channel"). While the load runs it shows progress; with
// nothing to offer, Notion says why and Slack shows nothing. The picker's
// first row, "Choose …", is there only while nothing is chosen, and it is
// locked while a send runs or once a request went out.
class AssetAppSendPickerRow final : public QWidget
{
    Q_OBJECT

public:
    AssetAppSendPickerRow(AssetAppSendSheetModel &model, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }

private:
    void refresh();
    void fillPicker();

    AssetAppSendSheetModel &m_model;
    const bool m_isSlack;
    QWidget *m_loading;
    QLabel *m_noPage;
    QWidget *m_pickerLine;
    QComboBox *m_picker;
    QLabel *m_morePages;
};

} // namespace quorell
