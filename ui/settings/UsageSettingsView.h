#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>

class QTimeZone;

namespace quorell {

class SettingsFormSection;
class SegmentedPicker;
class UsageSettingsModel;
class UsageTabSections;
class BudgetSections;

// The "Usage and budget" pane ("UsageSettingsView"): the Usage and Budgets
// segments with when the usage was read and when it resets, then the
// chosen tab's sections, all in one settings form. Showing and hiding it
// starts and ends the model's loads.
class UsageSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The model becomes the view's child; zone is what the dates are shown in.
    UsageSettingsView(UsageSettingsModel *model, const QTimeZone &zone, QWidget *parent = nullptr);

    UsageSettingsModel &model() { return *m_model; }

private:
    void showTab();
    void updateFooter();

    UsageSettingsModel *m_model;
    SegmentedPicker *m_picker;
    SettingsFormSection *m_pickerSection;
    UsageTabSections *m_usage;
    BudgetSections *m_budgets;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
