#pragma once

#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace quorell {

class FigmaTokenSheetModel;
class SecureFieldWithPaste;
class SettingsForm;
class SettingsFormSection;

// Takes a Figma personal access token: a window-modal sheet opened with
// open() for one ConnectedAppTokenRequest. Cancel closes it even while a
// save runs; the save goes on without it. Closing reports an attempt never
// committed as cancelled.
class FigmaTokenSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 480;
    static constexpr int minimumHeight = 360;

    FigmaTokenSheet(std::shared_ptr<FigmaTokenSheetModel> model, QWidget *parent);
    ~FigmaTokenSheet() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    std::shared_ptr<FigmaTokenSheetModel> m_model;
    SecureFieldWithPaste *m_token;
    SettingsForm *m_form;
    SettingsFormSection *m_errorSection;
    QLabel *m_error;
    QPushButton *m_confirm;
    bool m_handsTokenBack = false;
};

} // namespace quorell
