#pragma once

#include <QtWidgets/QWidget>

class QPushButton;
class QStackedWidget;

namespace quorell {

class SettingsForm;

// The frame every resource chooser shares: its own toolbar with "Cancel"
// and "Done" (the sheet's own items step aside while it is on top), a bare
// spinner while the list loads, one row saying what the app did not list
// with "Try Again", and the form the chooser lays its list in. It holds no
// list and no choice: the chooser tells it which of the three to show.
class ResourceChooserForm final : public QWidget
{
    Q_OBJECT

public:
    // failure: the row's sentence after a failed load ("GitHub didn't list
    // the repositories."). The page it fills (parent) brings its own toolbar
    // to the sheet it is pushed on.
    ResourceChooserForm(const QString &title, QString failure, QWidget *parent = nullptr);

    // The chooser's sections go here; shown by showList.
    SettingsForm &form() const { return *m_form; }
    // A field above the form (a search), taken over as a child.
    void setSearchField(QWidget *field);

    void showLoading();
    void showFailure();
    void showList();
    void setDoneEnabled(bool enabled);
    QPushButton *doneButton() const { return m_done; }

    // Takes the page off the sheet it is in (closing the sheet when it is the
    // sheet's only page), or hides it outside one.
    void dismiss();

Q_SIGNALS:
    // Done pressed; the chooser answers, then dismisses.
    void doneClicked();
    void retryClicked();

private:
    QStackedWidget *m_states;
    QWidget *m_loading;
    QWidget *m_failure;
    QWidget *m_list;
    SettingsForm *m_form;
    QPushButton *m_done;
};

} // namespace quorell
