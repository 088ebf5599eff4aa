/*
 * Finds, scrolls and fills the AI connection sheets as a person at the screen would. The click and
 * fill steps first go through reachInAIConnectionSheet, which brings a part wholly into sight or
 * gives null, and then act through Person's mouse and keyboard. Steps that can fail return an
 * assertion result, so a test learns which one stopped.
 */
#include "tests/e2e/AIConnectionSteps.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/ShownWidgets.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

namespace quorell::e2e {

using namespace std::chrono_literals;

QDialog *shownAIConnectionSheet(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

testing::AssertionResult openAddAIConnectionSheet(Person &person)
{
    if (auto opened = openSettingsTab(person, QStringLiteral("AI")); !opened)
        return opened;
    // Waits for a listed connection before pressing Add, so that the click does not come while the
    // list is still empty.
    if (!person.waitToSee(QStringLiteral("Work OpenAI")))
        return testing::AssertionFailure() << "the AI connections list";
    if (auto clicked = person.clickNamed(QStringLiteral("add-provider-key")); !clicked)
        return clicked;
    return person.waitUntil([] { return shownNamed<QWidget>(QStringLiteral("AddProviderKeyStep1")) != nullptr; },
        QStringLiteral("the add sheet's first step"));
}

QWidget *reachInAIConnectionSheet(Person &person, const std::function<QWidget *()> &find, const QString &what)
{
    QWidget *part = nullptr;
    // Looks the part up afresh on each call and leaves it in part, so after a successful scroll
    // part holds the widget that was last seen.
    const auto seen = [&] {
        part = find();
        return part && person.seesFully(*part) && person.seesEndOf(*part);
    };
    // A part already in sight needs no scrolling, and so no scroll bar either.
    if (seen())
        return part;
    QScrollBar *bar = nullptr;
    for (const QString &sheet : {QStringLiteral("AddProviderKeySheet"), QStringLiteral("EditProviderKeySheet")}) {
        if (QDialog *dialog = shownAIConnectionSheet(sheet)) {
            for (const QAbstractScrollArea *area : dialog->findChildren<QAbstractScrollArea *>()) {
                // With several scroll areas showing a bar, the last one found is used.
                if (area->isVisible() && area->verticalScrollBar()->isVisible())
                    bar = area->verticalScrollBar();
            }
        }
    }
    if (!bar)
        return nullptr;
    for (const int direction : {-1, 1}) {
        if (bar->isVisible() && person.scrollUntil(bar, direction, seen, what))
            return part;
    }
    // Not part, which may hold a widget that was found but never seen whole.
    return nullptr;
}

QWidget *reachInAIConnectionSheet(Person &person, const QString &name)
{
    return reachInAIConnectionSheet(
        person, [&name] { return shownNamed<QWidget>(name); }, name);
}

testing::AssertionResult clickInAIConnectionSheet(Person &person, const QString &name)
{
    QWidget *part = reachInAIConnectionSheet(person, name);
    if (!part)
        return testing::AssertionFailure() << "cannot reach " << name.toStdString();
    return person.click(part);
}

testing::AssertionResult fillInAIConnectionSheet(Person &person, const QString &name, const QString &text)
{
    QWidget *field = reachInAIConnectionSheet(person, name);
    // The name belongs to the field around the editor, so the editor is looked up among its
    // children. A field out of reach ends in the same failure as one without an editor.
    auto *edit = field ? field->findChild<QLineEdit *>() : nullptr;
    if (!edit)
        return testing::AssertionFailure() << "no field " << name.toStdString();
    if (auto clicked = person.click(edit); !clicked)
        return clicked;
    // With the old text selected, typing replaces it instead of adding to it.
    person.press(QKeySequence::SelectAll);
    person.type(text);
    // Reads the editor back, so keys that were lost or changed on the way fail here.
    if (edit->text() != text)
        return testing::AssertionFailure() << name.toStdString() << " shows " << edit->text().toStdString();
    return testing::AssertionSuccess();
}

} // namespace quorell::e2e
