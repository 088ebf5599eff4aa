#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class LocalDetectionModel;

// The add sheet's "Running on this computer" section: the Detect button,
// what detection found with its connect actions, the set-up rows that grant
// credential folders, and the manual server form. Added to a SettingsForm
// as a part; a chosen find leaves through the model's findChosen.
class RunningOnThisMacSection final : public QWidget
{
    Q_OBJECT

public:
    // The model must outlive the section.
    explicit RunningOnThisMacSection(LocalDetectionModel &model, QWidget *parent = nullptr);

private:
    LocalDetectionModel &m_model;
};

} // namespace quorell
