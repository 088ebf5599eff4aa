#pragma once

#include "ui/workspace/SymbolTintPopover.h"
#include "viewmodels/workspace/CreateWyrleModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

namespace quorell {

class SmallSpinner;
class WyrleIconButton;
class RoundedLineEdit;
class SegmentedPicker;

// The window-modal sheet in which a person creates a wyrle: its icon (a
// symbol on a tint, picked in a popover), its name and its kind. Create (or
// Return) sends it; while it runs every control waits and the sheet cannot
// be closed. Cancel (or Escape) closes it. 440 wide, as high as its content.
class CreateWyrleSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;

    CreateWyrleSheet(CreateWyrleModel::Dependencies dependencies, const QList<Wyrle> &existing,
        QWidget *parent = nullptr);

    CreateWyrleModel &model() const { return *m_model; }
    WyrleIconButton *iconButton() const { return m_iconButton; }
    RoundedLineEdit *nameField() const { return m_name; }
    SegmentedPicker *typePicker() const { return m_type; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *createButton() const { return m_create; }
    // The icon picker while it is open, else null.
    SymbolTintPopover *iconPicker() const { return m_iconPicker; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void openIconPicker();
    void refresh();

    CreateWyrleModel *m_model;
    WyrleIconButton *m_iconButton;
    RoundedLineEdit *m_name;
    SegmentedPicker *m_type;
    QLabel *m_typeDescription;
    QLabel *m_error;
    SmallSpinner *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_create;
    QPointer<SymbolTintPopover> m_iconPicker;
};

} // namespace quorell
