#include "tests/e2e/AssetDetailScrolling.h"

#include "tests/e2e/Person.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace quorell::e2e {

testing::AssertionResult scrollAssetDetailTo(Person &person, const QString &text, int direction)
{
    for (int turn = 0; turn < 80; ++turn) {
        if (person.seesText(text))
            return testing::AssertionSuccess();
        const QList<QWidget *> panes = person.seenNamed(QStringLiteral("AssetDetailView"));
        if (panes.isEmpty())
            return testing::AssertionFailure() << "no detail pane is seen";
        auto *form = panes.first()->findChild<QScrollArea *>();
        if (!form)
            return testing::AssertionFailure() << "the detail pane has no form to scroll";
        // The wheel goes over a line of the form in sight, so the form is what it turns.
        QWidget *over = nullptr;
        for (QLabel *line : form->widget()->findChildren<QLabel *>()) {
            if (person.sees(*line)) {
                over = line;
                break;
            }
        }
        if (!over)
            return testing::AssertionFailure() << "nothing of the detail form is seen";
        const int before = form->verticalScrollBar()->value();
        if (auto turned = person.scroll(over, direction); !turned)
            return turned;
        // At the end of the form: its lists may still be loading, so wait for
        // the text or for more of the form to scroll to.
        const QPointer<QScrollArea> watched(form);
        if (form->verticalScrollBar()->value() == before && !person.seesText(text)
            && !person.waitUntil(
                [&] { return person.seesText(text) || (watched && watched->verticalScrollBar()->maximum() > before); },
                QStringLiteral("more of the detail to scroll to")))
            return testing::AssertionFailure()
                << "scrolled the detail as far as it goes without seeing " << text.toStdString();
    }
    return person.seesText(text) ? testing::AssertionSuccess()
                                 : testing::AssertionFailure() << "never saw " << text.toStdString();
}

} // namespace quorell::e2e
