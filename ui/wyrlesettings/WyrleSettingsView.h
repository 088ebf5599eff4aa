#pragma once

#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QMessageBox;

namespace quorell {

class FormTextField;
class SettingsForm;
class SettingsFormSection;
class SymbolTintPopover;
class WyrleSettingsIconView;

// Asks the person for a photo file, window-modal over parent; chosen gets
// its path, and nothing happens when they cancel.
using PhotoFilePrompt = std::function<void(QWidget &parent, std::function<void(const QString &path)> chosen)>;

// What the hosts of the page decide.
struct WyrleSettingsViewInputs
{
    // "Every agent here knows…"
    std::function<void()> openMemory;
    // After this page's deletion; without it the page asks to be dismissed.
    std::function<void(const QString &wyrleId)> onDeleted{};
    std::function<void()> onSaved{};
    PhotoFilePrompt choosePhoto;
};

// The settings page of one wyrle: its icon and name, "Keep details out of
// notifications", the link to its Memory and "Delete Wyrle…", all in one
// settings form. The page's logic lives in its model, which outlives the
// page while a save, an upload or the deletion runs.
class WyrleSettingsView final : public QWidget
{
    Q_OBJECT

public:
    WyrleSettingsView(WyrleSettingsDependencies dependencies, Wyrle wyrle, WyrleSettingsViewInputs inputs,
        QWidget *parent = nullptr);
    ~WyrleSettingsView() override;

    WyrleSettingsModel &model() const { return *m_model; }

Q_SIGNALS:
    // Deleted without an onDeleted: whoever pushed the page takes it away.
    void dismissRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNameSection(SettingsForm &form);
    void buildNotificationsSection(SettingsForm &form);
    void buildMemorySection(SettingsForm &form);
    void buildDeleteSection(SettingsForm &form);
    void render(WyrleSettingsModel::Field field);
    void renderIcon();
    void renderDelete();
    void openIconPicker();
    void presentCropSheet();
    void presentDeleteConfirmation();

    std::shared_ptr<WyrleSettingsModel> m_model;
    WyrleSettingsViewInputs m_inputs;
    SettingsFormSection *m_nameSection = nullptr;
    WyrleSettingsIconView *m_icon = nullptr;
    QAbstractButton *m_change = nullptr;
    FormTextField *m_name = nullptr;
    QCheckBox *m_privacy = nullptr;
    QAbstractButton *m_delete = nullptr;
    SettingsFormSection *m_deleteSection = nullptr;
    QPointer<SymbolTintPopover> m_picker;
    QPointer<QDialog> m_cropSheet;
    QPointer<QMessageBox> m_deleteConfirmation;
};

} // namespace quorell
