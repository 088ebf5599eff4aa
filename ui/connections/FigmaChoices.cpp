/*
 * Lays out a section for adding by link above the Files and Projects sections, and keeps them in
 * step with two models. FigmaChoicesModel holds the link, the add phase and the error, and its
 * changes refresh the adding section through showAdding. A change of apps in
 * WyrleConnectedAppsModel brings a new binding, which goes to the choices model first; showChoices
 * then reads it back and rebuilds both lists if they would look different. Remove buttons call the
 * choices model with a callback for failure that outlives this widget harmlessly.
 */
#include "ui/connections/FigmaChoices.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/connections/FigmaChoiceTexts.h"
#include "viewmodels/connections/FigmaChoicesModel.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int figmaRemoveSide = 44;
constexpr int figmaIconSide = 16;

// The new label has no parent yet, so the ink and pixel ratio come from context. The caller's
// layout adopts the label.
QLabel *figmaIcon(const QString &symbol, QWidget *context)
{
    auto *icon = new QLabel;
    icon->setFixedSize(figmaIconSide, figmaIconSide);
    icon->setPixmap(symbolIcon(symbol, stoneColor(StoneColor::textSecondary, *context))
                        .pixmap(QSize(figmaIconSide, figmaIconSide), context->devicePixelRatioF()));
    hideFromAccessibility(*icon);
    return icon;
}

// A chosen file or project: its icon, its name (with a second line under a
// project's) and a remove button.
QWidget *figmaItemRow(const QString &symbol, const QString &name, const QString &detail,
    const std::function<void()> &remove, QWidget *context)
{
    // The row and its parts are made without parents; adding them to the layouts makes the parts
    // children of the row.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 2, 4, 2);
    line->addWidget(figmaIcon(symbol, context), 0, Qt::AlignTop | Qt::AlignLeft);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *first = timelineRowLabel(appBody(context), StoneColor::text);
    first->setText(name);
    texts->addWidget(first);
    if (!detail.isEmpty()) {
        QLabel *second = timelineRowLabel(appFootnote(context), StoneColor::textSecondary);
        second->setText(detail);
        texts->addWidget(second);
    }
    line->addLayout(texts, 1);
    auto *removeButton = new QToolButton;
    removeButton->setAutoRaise(true);
    removeButton->setIcon(symbolIcon(u"minus.circle", stoneColor(StoneColor::textSecondary, *context)));
    removeButton->setMinimumSize(figmaRemoveSide, figmaRemoveSide);
    // The button shows only an icon, the same in every row, so the name says which item it
    // removes.
    removeButton->setAccessibleName(QStringLiteral("Remove ") + name);
    removeButton->setToolTip(QStringLiteral("Remove ") + name);
    // With the row as context, the connection goes when the row does.
    QObject::connect(removeButton, &QToolButton::clicked, row, remove);
    line->addWidget(removeButton);
    return row;
}

QWidget *figmaEmptyRow(const QString &text)
{
    QLabel *label = timelineRowLabel(QFont(), StoneColor::textSecondary);
    label->setText(text);
    label->setContentsMargins(12, 8, 12, 8);
    return label;
}

} // namespace

// The members are declared in the order m_inputs, m_apps, m_model, so inputs has already been
// moved into m_inputs when the model is made. The initializers must therefore read m_inputs, not
// the emptied parameter.
FigmaChoices::FigmaChoices(Inputs inputs, WyrleConnectedAppsModel &model, Services services, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_apps(model)
    , m_model(FigmaChoicesModel::make(m_inputs.wyrle.id, m_inputs.binding, model,
          {.pickers = services.pickers, .clock = services.clock, .announcer = services.announcer}))
    , m_link(new QLineEdit)
    , m_add(new QPushButton)
    , m_addLabel(new ActionPhaseLabel(new QLabel(QStringLiteral("Add"))))
    , m_addError(timelineRowLabel(appFootnote(this), StoneColor::error))
{
    setObjectName(QStringLiteral("FigmaChoices"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SettingsForm::sectionSpacing);

    auto *adding = new SettingsFormSection(QStringLiteral("Add a File or Project"),
        QStringLiteral("A project's link is in Figma's address bar when the project is open; a file's link doesn't "
                       "name its project."));
    column->addWidget(adding);
    auto *linkRow = new QWidget;
    auto *linkLine = new QHBoxLayout(linkRow);
    auto *linkTitle = new QLabel(QStringLiteral("Link"));
    linkTitle->setBuddy(m_link);
    linkLine->addWidget(linkTitle);
    m_link->setObjectName(QStringLiteral("figma-link"));
    m_link->setPlaceholderText(QStringLiteral("Paste a Figma file or project link"));
    m_link->setAccessibleName(QStringLiteral("Link"));
    m_link->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    linkLine->addWidget(m_link, 1);
    adding->addRow(linkRow);
    auto *addRow = new QWidget;
    auto *addLine = new QVBoxLayout(addRow);
    m_add->setObjectName(QStringLiteral("figma-add"));
    // The visible word sits in a label inside the button, which has no text of its own, so the
    // name is set separately.
    m_add->setAccessibleName(QStringLiteral("Add"));
    m_add->setAutoDefault(false);
    auto *addInside = new QHBoxLayout(m_add);
    addInside->setContentsMargins(12, 2, 12, 2);
    addInside->addWidget(m_addLabel, 0, Qt::AlignCenter);
    // A push button does not size itself by a layout placed inside it. A label of 30 by 17 gives a
    // minimum of 58 by 25, which covers the margins of 24 and 4 with 4 to spare each way.
    m_add->setMinimumSize(m_addLabel->sizeHint() + QSize(28, 8));
    addLine->addWidget(m_add, 0, Qt::AlignLeft);
    m_addError->setObjectName(QStringLiteral("figma-add-error"));
    m_addError->hide();
    addLine->addWidget(m_addError);
    adding->addRow(addRow);

    // textEdited is emitted for the user's edits but not for setText, so showAdding can write the
    // field without the text coming back to the model as an edit.
    connect(m_link, &QLineEdit::textEdited, m_model.get(), &FigmaChoicesModel::setLink);
    connect(m_link, &QLineEdit::returnPressed, m_model.get(), &FigmaChoicesModel::add);
    connect(m_add, &QPushButton::clicked, m_model.get(), &FigmaChoicesModel::add);
    connect(m_model.get(), &FigmaChoicesModel::changed, this, &FigmaChoices::showAdding);
    connect(&model, &WyrleConnectedAppsModel::changed, this, [this](WyrleConnectedAppsModel::Field field) {
        if (field != WyrleConnectedAppsModel::Field::apps)
            return;
        // Without a Figma binding, the lists stay as they were last drawn.
        if (const std::optional<WyrleAppBinding> binding = m_apps.binding(QStringLiteral("figma"))) {
            // Must come before showChoices, which reads the binding from m_model rather than
            // taking it as an argument.
            m_model->setBinding(*binding);
            showChoices();
        }
    });
    // The connections report later changes only, so the first state is drawn by hand.
    showAdding();
    showChoices();
}

FigmaChoices::~FigmaChoices() = default;

// Makes the callback that remove keeps until the save ends. It holds a QPointer, which turns null
// when this widget is destroyed, and also allows for an onFailure that was not given.
std::function<void()> FigmaChoices::removalFailed()
{
    // A removal finishes after the section went; the page's alert goes with it.
    return [self = QPointer<FigmaChoices>(this)] {
        if (self && self->m_inputs.onFailure)
            self->m_inputs.onFailure();
    };
}

void FigmaChoices::showAdding()
{
    // setText moves the cursor to the end and clears the undo history, so it runs only when the
    // model holds another link than the field. While someone types in the middle of the link, the
    // two agree and the cursor stays.
    if (m_link->text() != m_model->link())
        m_link->setText(m_model->link());
    m_add->setEnabled(m_model->canAdd());
    m_addLabel->setPhase(m_model->addPhase());
    m_addError->setText(m_model->addError().value_or(QString()));
    m_addError->setVisible(m_model->addError().has_value());
}

void FigmaChoices::showChoices()
{
    // The reference points into the model; what the rows need is copied into shown, and the rest
    // of the method works from that copy.
    const WyrleAppBinding &binding = m_model->binding();
    const Shown shown{.resources = binding.resourceConfig, .connectedWithToken = m_apps.isConnectedWithToken(binding)};
    // An empty m_shown equals no value, so the first call always builds. Later, a publish that
    // changes neither the resources nor the kind of connection leaves the rows, and any focus in
    // them, alone.
    if (m_shown == shown)
        return;
    m_shown = shown;
    // The rebuild may run inside the click of a button in one of these sections, so deletion waits
    // for the event loop. Hiding them at once keeps old and new from showing together.
    for (SettingsFormSection *old : {m_files, m_projects}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // The constructor installed a QVBoxLayout, which makes the cast valid. New sections go at its
    // end, Files and then Projects, so both stay below the adding section.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // A list the binding does not have is treated as an empty one.
    const QList<WyrleAppResources::DriveFile> files =
        shown.resources.files.value_or(QList<WyrleAppResources::DriveFile>{});
    const QList<WyrleAppResources::FigmaFolder> projects =
        shown.resources.folders.value_or(QList<WyrleAppResources::FigmaFolder>{});

    m_files = new SettingsFormSection(QStringLiteral("Files"), QString());
    column->addWidget(m_files);
    if (files.isEmpty())
        m_files->addRow(figmaEmptyRow(QStringLiteral("No files")));
    // Each lambda copies its file, since the list is local and the button outlives it.
    for (const WyrleAppResources::DriveFile &file : files) {
        m_files->addRow(figmaItemRow(
            QStringLiteral("doc"), file.name, QString(),
            [this, file] { m_model->remove(FigmaChoicesModel::Kind::file, file.id, file.name, removalFailed()); },
            this));
    }

    const FigmaProjectsFooter footer =
        figmaProjectsFooter(m_inputs.wyrle.name, !files.isEmpty(), !projects.isEmpty(), shown.connectedWithToken);
    QStringList footerLines;
    // Empty parts are dropped before joining, so a footer with just one of them has no blank line.
    for (const QString &line : {footer.tokenExplanation, footer.reach}) {
        if (!line.isEmpty())
            footerLines.append(line);
    }
    m_projects = new SettingsFormSection(QStringLiteral("Projects"), QString());
    m_projects->setFooter(footerLines.join(QLatin1Char('\n')));
    column->addWidget(m_projects);
    // The token row does not replace the projects. Without a token and with two projects, the
    // section holds the token row and then both projects, still removable; with a token and none,
    // it holds the single row "No projects".
    if (!shown.connectedWithToken) {
        auto *tokenRow = new QWidget;
        auto *tokenLine = new QHBoxLayout(tokenRow);
        QLabel *needs = timelineRowLabel(QFont(), StoneColor::text);
        needs->setText(QStringLiteral("Projects need a personal access token"));
        tokenLine->addWidget(needs, 1, Qt::AlignVCenter);
        auto *useToken = new QPushButton(QStringLiteral("Use a Token Instead…"));
        useToken->setObjectName(QStringLiteral("figma-use-token"));
        useToken->setAutoDefault(false);
        connect(useToken, &QPushButton::clicked, this, [this] {
            if (m_inputs.useToken)
                m_inputs.useToken();
        });
        tokenLine->addWidget(useToken);
        m_projects->addRow(tokenRow);
    } else if (projects.isEmpty()) {
        m_projects->addRow(figmaEmptyRow(QStringLiteral("No projects")));
    }
    // One second line serves all the projects, because it depends on the account's connection and
    // not on the project.
    const QString reach = shown.connectedWithToken ? QStringLiteral("Includes files added to this folder later")
                                                   : QStringLiteral("Not reached while this account is signed in");
    for (const WyrleAppResources::FigmaFolder &project : projects) {
        m_projects->addRow(figmaItemRow(
            QStringLiteral("folder"), project.name, reach,
            [this, project] {
                m_model->remove(FigmaChoicesModel::Kind::project, project.id, project.name, removalFailed());
            },
            this));
    }
}

} // namespace quorell
