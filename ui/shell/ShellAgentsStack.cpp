/*
 * Shows the agents page with further pages stacked on it, using the model's path as the single
 * source of what is on the stack. The back action and links copy that path, change the copy and
 * hand it back to the model. The model's changed signal then runs syncPages, which builds or drops
 * pages to match. No handler here touches the page widgets directly, so a change made elsewhere to
 * the model's path follows the same route.
 */
#include "ui/shell/ShellAgentsStack.h"

#include "models/workspace/Thread.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/shell/ShellAgentsStackPages.h"
#include "viewmodels/shell/ShellAgentsStackModel.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

ShellAgentsStack::ShellAgentsStack(Wyrle wyrle, AnalyticsService &analytics, MakeAgentForm makeAgentForm,
    ShellAgentsStackMakers makers, Opening opening, QWidget *parent)
    : QWidget(parent)
    , m_wyrle(std::move(wyrle))
    , m_makeAgentForm(std::move(makeAgentForm))
    , m_makers(std::move(makers))
    , m_model(new ShellAgentsStackModel(analytics, this))
    , m_backButton(new QToolButton(this))
    , m_backAction(new QAction(symbolIcon(u"chevron.left", stoneColor(StoneColor::text, *this)), tr("Back"), this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("ShellAgentsStack"));
    m_backAction->setShortcut(QKeySequence::Back);
    // With this context the shortcut works only while focus is in this widget or a child of it,
    // and Qt finds it only because the action is added to the widget on the next line.
    m_backAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_backAction);
    m_backButton->setObjectName(QStringLiteral("agentsStackBack"));
    // The button takes its text, icon and enabled state from the action, so a click and the
    // shortcut run the same handler below.
    m_backButton->setDefaultAction(m_backAction);
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setAutoRaise(true);
    connect(m_backAction, &QAction::triggered, this, [this] {
        QList<PathRoute> path = m_model->path();
        // removeLast must not be called on an empty list.
        if (path.isEmpty())
            return;
        path.removeLast();
        m_model->setPath(std::move(path));
    });

    // The agents page must be added first, since syncPages counts on it being at index 0. Its
    // setPath goes to setPathDirectly, while openLink goes through push and so through setPath.
    m_pages->addWidget(m_makers.agents({
        .wyrle = m_wyrle,
        .path = [model = QPointer(m_model)] { return model ? model->path() : QList<PathRoute>(); },
        .setPath =
            [model = QPointer(m_model)](QList<PathRoute> path) {
                if (model)
                    model->setPathDirectly(std::move(path));
            },
        .openLink =
            [stack = QPointer(this)](const PathRoute &route) {
                if (stack)
                    stack->push(route);
            },
        .openingRoleId = std::move(opening.roleId),
        .openingEntryPoint = opening.entryPoint,
        .onOpenedFormClosed = std::move(opening.onOpenedFormClosed),
    }));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Takes no room while the back button is hidden.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 0);
    bar->addWidget(m_backButton);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    // Called by hand because the connection follows only on the next line. It hides the back
    // button for an empty path, and would pick up a path set while the agents page was being made.
    syncPages();
    connect(m_model, &ShellAgentsStackModel::changed, this, &ShellAgentsStack::syncPages);
}

ShellAgentsStack::~ShellAgentsStack() = default;

void ShellAgentsStack::push(const PathRoute &route)
{
    QList<PathRoute> path = m_model->path();
    path.append(route);
    m_model->setPath(std::move(path));
}

// Keeps the pages of the common beginning and replaces the rest. With A, B, C shown and a new path
// of A, D, kept is 1: C and B are removed, D is built, and index 2 becomes current. m_shownPath
// changes together with the pages, so its size is also the index of the top page.
void ShellAgentsStack::syncPages()
{
    const QList<PathRoute> &path = m_model->path();
    qsizetype kept = 0;
    while (kept < path.size() && kept < m_shownPath.size() && path[kept] == m_shownPath[kept])
        ++kept;
    // Page 0 is the agents page; page i + 1 shows route i.
    while (m_shownPath.size() > kept) {
        // Pages go from the top down, so the size of m_shownPath is the index of the last widget
        // and never reaches 0, the agents page.
        QWidget *page = m_pages->widget(int(m_shownPath.size()));
        m_pages->removeWidget(page);
        // The page may be the one asking, from inside its own handler.
        page->hide();
        // removeWidget does not delete the page, so it has to be disposed of here.
        page->deleteLater();
        m_shownPath.removeLast();
    }
    for (qsizetype index = kept; index < path.size(); ++index) {
        m_pages->addWidget(makeDestination(path[index]));
        m_shownPath.append(path[index]);
    }
    m_pages->setCurrentIndex(int(m_shownPath.size()));
    m_backAction->setEnabled(!path.isEmpty());
    m_backButton->setVisible(!path.isEmpty());
}

// Returns a page without a parent; addWidget in syncPages then takes ownership of it.
QWidget *ShellAgentsStack::makeDestination(const PathRoute &route)
{
    // The pages' callables may outlive the stack.
    const QPointer<ShellAgentsStackModel> model = m_model;
    const auto makeForm = [this, model](AgentFormMode mode) -> QWidget * {
        return m_makeAgentForm({
                                   .mode = std::move(mode),
                                   .onFinished =
                                       [model] {
                                           if (model)
                                               model->formFinished();
                                       },
                                   // The form is the top page; it goes as the back action takes it.
                                   .dismiss =
                                       [model] {
                                           if (!model || model->path().isEmpty())
                                               return;
                                           QList<PathRoute> path = model->path();
                                           path.removeLast();
                                           model->setPath(std::move(path));
                                       },
                               },
            nullptr);
    };
    using D = ShellAgentsStackModel::Destination;
    // The cases below dereference the role id and the member payload unchecked, relying on
    // destination to choose them only for routes that carry one.
    switch (ShellAgentsStackModel::destination(route)) {
    case D::editAgentForm:
        return makeForm(AgentFormMode::edit(*route.roleId()));
    case D::addAgentForm:
        return makeForm(AgentFormMode::add(m_wyrle.id));
    case D::people:
        return m_makers.people(m_wyrle);
    case D::memberDraft: {
        // A copy, since the callback runs later, when the route reference may no longer be valid.
        const WyrleMember member = *route.memberPayload();
        return m_makers.memberDraft(m_wyrle, {member.userId}, [model, member](const Thread &) {
            if (model)
                model->memberThreadCreated(member);
        });
    }
    case D::none:
        break;
    }
    // A blank page rather than null, so that page i + 1 still stands for route i.
    return new QWidget;
}

} // namespace quorell
