#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace quorell {

// The chrome of the sheets the connection settings open: a window-modal
// dialog with a navigation stack, "Done" and the window-toolbar look, at
// least 560 × 460 and growing with what its page asks. The page is built
// by `content` when the sheet is first shown, never before, and sets its
// own title through its window title. A sheet opened by openSettingsSheet
// deletes itself, and with it every page, once it closed.
class SettingsSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 560;
    static constexpr int minimumHeight = 460;

    using Content = std::function<QWidget *()>;

    explicit SettingsSheet(Content content, QWidget *parent = nullptr);
    ~SettingsSheet() override;

    // Takes the page over as the top of the stack; "Back" pops it.
    void push(QWidget *page);
    // Takes the top page off, as "Back" does; the root page stays.
    void pop();
    int depth() const;
    QWidget *currentPage() const;

    // The page brings a toolbar of its own (a chooser's Cancel, title and
    // Done): while it is on top, the sheet's bar steps aside. Called before
    // it is pushed.
    static void bringsOwnToolbar(QWidget &page);

    // The sheet a page lies in, for a page that pushes another or closes
    // the sheet; none outside a sheet.
    static SettingsSheet *containing(const QWidget *page);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTop();

    Content m_content;
    QStackedWidget *m_stack;
    QPushButton *m_back;
    QWidget *m_chrome = nullptr;
    QLabel *m_title;
};

// Opens a new sheet over `over` around a page built by `content` and
// returns it; `closed` runs once after it closed, whichever way.
SettingsSheet *openSettingsSheet(QWidget &over, SettingsSheet::Content content, std::function<void()> closed = {});

} // namespace quorell
