#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

class QPushButton;
class QStackedWidget;

namespace quorell {

class ResourceChooserModel;
class SettingsForm;

// The frame every resource chooser shares: its own toolbar with "Cancel"
// and "Done" (the sheet's own items step aside while it is on top), a bare
// spinner while the list loads, one row saying what the app did not list
// with "Try Again", and the form the chooser lays its list in. It holds no
// list and no choice: the chooser's calls draw its rows and answer.
class ResourceChooserForm final : public QWidget
{
    Q_OBJECT

public:
    // What the chooser does on its model's changes and on Done.
    struct Calls
    {
        // The list arrived: the chooser lays its rows out.
        std::function<void()> showList;
        std::function<void()> showChosen;
        std::function<void()> showFilter{};
        // Hands the model's answer on; Done calls it once a list is there,
        // then dismisses the page.
        std::function<void()> answer;
    };

    // Done's answer for a model whose answer() onDone takes.
    template <typename Model, typename OnDone>
    static std::function<void()> answerOf(const Model &model, OnDone onDone)
    {
        return [&model, onDone = std::move(onDone)] {
            if (onDone)
                onDone(model.answer());
        };
    }

    // failure: the row's sentence after a failed load ("GitHub didn't list
    // the repositories."). It fills the page (parent), which brings its own
    // toolbar to the sheet it is pushed on.
    ResourceChooserForm(const QString &title, QString failure, QWidget *parent = nullptr);

    // Shows what the model stands at (loading, failed, the list), enables
    // Done once a list is there, loads when shown (unless listed or failed) and by
    // "Try Again", and ends a load when hidden; the model's changes reach calls.
    void follow(ResourceChooserModel &model, Calls calls);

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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

Q_SIGNALS:
    // Done pressed; a chooser that follows no model answers, then dismisses.
    void doneClicked();
    void retryClicked();

private:
    QStackedWidget *m_states;
    QWidget *m_loading;
    SettingsForm *m_failure;
    QWidget *m_list;
    SettingsForm *m_form;
    QPushButton *m_done;
    QPointer<ResourceChooserModel> m_model;
};

} // namespace quorell
