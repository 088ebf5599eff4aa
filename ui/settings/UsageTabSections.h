#pragma once

#include <QtCore/QTimeZone>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

class UsageViewModel;

// The Usage tab's sections over a UsageViewModel: a busy section while it
// loads, the error when the load failed, else the month's known cost and
// tokens with their notes and the "Recent activity" rows ("usage-entry:<id>").
// A part of a SettingsForm; it keeps no state.
class UsageTabSections final : public QWidget
{
    Q_OBJECT

public:
    UsageTabSections(UsageViewModel &model, QTimeZone zone, QWidget *parent = nullptr);

private:
    void rebuild();
    void addSummary();
    void addRecentActivity();

    UsageViewModel &m_model;
    QTimeZone m_zone;
    QVBoxLayout *m_column;
    QList<QWidget *> m_sections;
};

} // namespace quorell
