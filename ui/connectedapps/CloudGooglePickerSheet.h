#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

class CloudGooglePickerSheetModel;
class SmallSpinner;

// The page, titled "Google", in which the person picks Drive files: progress
// while the picker runs, the failure sentence and "Try Again" after a failed
// run, and Cancel always. Its opener wraps it in a SettingsSheet. Showing it
// starts a run, hiding it ends the run without a word; the window it is in
// is the picker's anchor.
class CloudGooglePickerSheet final : public QWidget
{
    Q_OBJECT

public:
    // Owns the model.
    explicit CloudGooglePickerSheet(CloudGooglePickerSheetModel *model, QWidget *parent = nullptr);
    ~CloudGooglePickerSheet() override;

    CloudGooglePickerSheetModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    CloudGooglePickerSheetModel *m_model;
    QWidget *m_opening;
    QWidget *m_failure;
};

} // namespace quorell
