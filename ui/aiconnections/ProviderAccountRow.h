#pragma once

#include "ui/aiconnections/ProviderAccountStatus.h"
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;

namespace quorell {

class ProviderLogoBadge;
class SmallSpinner;

// What one row of the AI connections list shows.
struct ProviderAccountRowState
{
    ProviderAccount account{};
    // The wyrles that use it; empty while unknown.
    std::optional<QString> usedInColumn{};
    ProviderAccountTestActionState testActionState{};
    int finishedTests = 0;
    // The attempt of the failed test the row shows, if any.
    std::optional<QString> testFailureAttemptID{};
};

struct ProviderAccountRowActions
{
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    std::function<void()> onTest;
    // Once for each failed attempt that reached the screen.
    std::function<void()> onTestFailureShown;
};

// One AI connection: a button over its logo, name, provider, "Used in" and
// status that edits it, and its connection test. Its context menu and the
// Delete key delete it.
class ProviderAccountRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int usedInWidth = 190;

    ProviderAccountRow(ProviderAccountRowState state, ProviderAccountRowActions actions,
        const ProviderAccountStatusServices &statusServices, QWidget *parent = nullptr);

    // Keeps the status (and its chip) unless what it shows changed.
    void setState(ProviderAccountRowState state);
    const ProviderAccountRowState &state() const { return m_state; }

    // "Edit…" and "Delete…", as the context menu shows them.
    QMenu *contextMenu() const { return m_menu; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshTest();
    void reportShownFailure();

    ProviderAccountRowState m_state;
    ProviderAccountRowActions m_actions;
    QPushButton *m_edit;
    ProviderLogoBadge *m_logo = nullptr;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_needsKey;
    QLabel *m_usedIn;
    ProviderAccountStatus *m_status;
    QPushButton *m_test;
    SmallSpinner *m_testing;
    QMenu *m_menu;
    std::optional<QString> m_reportedFailure;
};

} // namespace quorell
