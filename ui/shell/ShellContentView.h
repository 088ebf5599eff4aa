#pragma once

#include "ui/shell/PresentedDialog.h"
#include "ui/shell/ShellPaneFactory.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QDialog;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorell {

class ShellContentModel;
struct ShellPaneChoice;
struct ThreadActionTarget;

// The shell's content column: the screen of the open place on the stone
// background, and the thread actions' sheets and confirmation. A screen is
// built anew exactly when the choice's identity changes; otherwise it is
// handed the new values.
class ShellContentView final : public QWidget
{
    Q_OBJECT

public:
    ShellContentView(ShellContentModel &model, ShellPaneFactory factory, QWidget *parent = nullptr);
    ~ShellContentView() override;

    ShellContentModel &model() const { return m_model; }
    // The hosted screen; null when only the notice or the background shows.
    QWidget *screen() const { return m_screen; }
    // The screen's toolbar items for the window's toolbar: the "Thread
    // Actions" button of a thread, the icon and "Wyrle Settings" of an
    // overview. Owned here until the toolbar takes them.
    const QList<QPointer<QWidget>> &toolbarItems() const { return m_toolbarItems; }

Q_SIGNALS:
    void toolbarItemsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuild(const ShellPaneChoice &choice);
    void publishThreadValues(const ShellPaneChoice &choice);
    void setToolbarItems(QList<QPointer<QWidget>> items);
    QList<QPointer<QWidget>> makeToolbarItems(const ShellPaneChoice &choice);
    void presentRename();
    void presentDelete();
    void presentShare();

    ShellContentModel &m_model;
    ShellPaneFactory m_factory;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_screen;
    QLabel *m_notice = nullptr;
    std::optional<QString> m_identity;
    std::optional<int> m_kind;
    QList<QPointer<QWidget>> m_toolbarItems;
    // One sheet or confirmation each, for the target it was opened for.
    PresentedDialog m_rename;
    PresentedDialog m_delete;
    PresentedDialog m_share;
};

} // namespace quorell
