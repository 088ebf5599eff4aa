/*
 * Builds one section of form rows over a local detection model and keeps it in step with that
 * model. The constructor makes the fixed widgets once; clicks and typing then go to the model, the
 * model emits changed, and refresh rereads what is shown. Only the server cards come and go, keyed
 * by server id. Granting a folder goes through a dialog whose choice also ends in the model. Show
 * and hide events tell the model when the section is on screen, and a failure is reported to it
 * only while its line can be seen.
 */
#include "ui/aiconnections/RunningOnThisMacSection.h"

#include "localagent/discovery/DetectedLocalProvider.h"
#include "ui/aiconnections/CredentialAccessDialog.h"
#include "ui/aiconnections/DetectedAWSProfileCard.h"
#include "ui/aiconnections/DetectedProviderCard.h"
#include "ui/aiconnections/DetectedVertexADCCard.h"
#include "ui/aiconnections/SetUpLocalAccessRow.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/aiconnections/DetectionTexts.h"
#include "viewmodels/aiconnections/LocalDetectionModel.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using Location = LocalDetectionModel::CredentialLocation;
constexpr qreal runningSectionButtonRadius = 6;

// The open panel of one grant, over the sheet; a choice goes to the model.
void openCredentialAccessPanel(QWidget &from, LocalDetectionModel &model,
    const LocalDetectionModel::CredentialAccessRequest &request)
{
    auto *panel = new CredentialAccessDialog(request.title, request.message, request.suggestedFolder, model.home(),
        from.window());
    // open returns at once, so the choice arrives after this function has ended. The request is
    // therefore captured by copy, and the model is the connection's receiver: if it is destroyed
    // first, the connection goes with it and the captured reference is not used again.
    QObject::connect(panel, &CredentialAccessDialog::chosen, &model,
        [&model, request](const QString &path) { model.credentialAccessChosen(request, path); });
    panel->open();
}

// Makes a widget without margins that can hold a changing number of children as a single form row.
// The layout comes back through column, whose earlier value is overwritten, because callers go on
// adding to it.
QWidget *runningSectionColumn(QWidget *parent, QVBoxLayout *&column)
{
    auto *widget = new QWidget(parent);
    column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    return widget;
}

} // namespace

// Rows appear in the order they are added: Detect, found servers, the not-found line, the
// after-detection group, then the manual form. Results that may be absent get their row here too
// and are hidden or shown later, so the order stays the same.
RunningOnThisMacSection::RunningOnThisMacSection(LocalDetectionModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("RunningOnThisMacSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsFormSection(QStringLiteral("Running on this computer"), QString(), this);
    layout->addWidget(section);

    section->addRow(makeDetectRow());
    QVBoxLayout *cards = nullptr;
    m_servers = runningSectionColumn(section, cards);
    m_serverCards = cards;
    m_servers->setObjectName(QStringLiteral("DetectedLocalServers"));
    section->addRow(m_servers);
    m_notFound = screenLabel(QString::fromUtf8(detectiontexts::notFoundLine), appFootnote(section),
        StoneColor::textSecondary, Qt::AlignLeft, section);
    m_notFound->setObjectName(QStringLiteral("LocalDetectionNotFound"));
    section->addRow(m_notFound);
    section->addRow(makeAfterDetectionGroup());
    makeManualForm(*section);

    // refresh touches widgets made by all the helpers above, so it must not run before them. The
    // first call is made by hand because changed tells only of later changes: it gives the Detect
    // button its text and shows results the model already holds.
    connect(&m_model, &LocalDetectionModel::changed, this, &RunningOnThisMacSection::refresh);
    refresh();
}

QWidget *RunningOnThisMacSection::makeDetectRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    m_detect = new SecondaryButton(QString(), runningSectionButtonRadius, row);
    m_detect->setObjectName(QStringLiteral("DetectLocalServersButton"));
    connect(m_detect, &QPushButton::clicked, &m_model, &LocalDetectionModel::detect);
    layout->addWidget(m_detect);
    m_detecting = new SmallSpinner(row);
    m_detecting->setObjectName(QStringLiteral("DetectingLocalServers"));
    inkForeground(*m_detecting, StoneColor::textSecondary);
    layout->addWidget(m_detecting, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

// Makes the rows and cards for both outcomes, found and not found, and leaves the choice between
// them to refreshAfterDetection. m_afterDetection has to be set first, since gatewayRow and the
// cards use it as their parent.
QWidget *RunningOnThisMacSection::makeAfterDetectionGroup()
{
    QVBoxLayout *column = nullptr;
    m_afterDetection = runningSectionColumn(this, column);
    m_afterDetection->setObjectName(QStringLiteral("AfterLocalDetection"));
    // Capturing by reference suits this helper, which runs only inside this method. The click
    // handler within it lives on with the row, so it copies location, a parameter that is gone by
    // the time of a click.
    const auto gatewayRow = [&](Location location, const QString &label, const QString &name) {
        auto *row = new SetUpLocalAccessRow(label, QString::fromUtf8(detectiontexts::gatewayNotFound),
            QString::fromUtf8(detectiontexts::gatewayGranted), m_afterDetection);
        row->setObjectName(name);
        connect(row, &SetUpLocalAccessRow::setUpClicked, this,
            [this, location] { openCredentialAccessPanel(*this, m_model, m_model.gatewayAccessRequest(location)); });
        column->addWidget(row);
        return row;
    };
    m_hermesRow = gatewayRow(Location::hermes, QStringLiteral("Hermes"), QStringLiteral("SetUpHermesAccessRow"));
    m_openClawRow =
        gatewayRow(Location::openclaw, QStringLiteral("OpenClaw"), QStringLiteral("SetUpOpenClawAccessRow"));

    m_vertexCard = new DetectedVertexADCCard(m_afterDetection);
    // Found credentials can still be exchanged: the card opens the same gcloud request as
    // m_gcloudRow below. The request is built at the click, so it reflects the model at that
    // moment and not at construction.
    connect(m_vertexCard, &DetectedVertexADCCard::changeCredentialsClicked, this,
        [this] { openCredentialAccessPanel(*this, m_model, m_model.gatewayAccessRequest(Location::gcloud)); });
    connect(m_vertexCard, &DetectedVertexADCCard::connectClicked, &m_model, &LocalDetectionModel::connectVertexADC);
    column->addWidget(m_vertexCard);

    m_awsCard = new DetectedAWSProfileCard(m_afterDetection);
    connect(m_awsCard, &DetectedAWSProfileCard::profileChosen, &m_model, &LocalDetectionModel::setSelectedAWSProfile);
    connect(m_awsCard, &DetectedAWSProfileCard::changeCredentialsClicked, this,
        [this] { openCredentialAccessPanel(*this, m_model, m_model.gatewayAccessRequest(Location::aws)); });
    connect(m_awsCard, &DetectedAWSProfileCard::connectClicked, &m_model, &LocalDetectionModel::connectAWSProfile);
    column->addWidget(m_awsCard);
    m_awsRow = new SetUpLocalAccessRow(QStringLiteral("Amazon Bedrock (AWS CLI)"),
        QString::fromUtf8(detectiontexts::awsNotFound), QString::fromUtf8(detectiontexts::awsGranted),
        m_afterDetection);
    m_awsRow->setObjectName(QStringLiteral("SetUpAWSAccessRow"));
    connect(m_awsRow, &SetUpLocalAccessRow::setUpClicked, this,
        [this] { openCredentialAccessPanel(*this, m_model, m_model.gatewayAccessRequest(Location::aws)); });
    column->addWidget(m_awsRow);
    m_gcloudRow =
        new SetUpLocalAccessRow(QStringLiteral("Vertex AI (gcloud)"), QString::fromUtf8(detectiontexts::gcloudNotFound),
            QString::fromUtf8(detectiontexts::gcloudGranted), m_afterDetection);
    m_gcloudRow->setObjectName(QStringLiteral("SetUpGcloudAccessRow"));
    connect(m_gcloudRow, &SetUpLocalAccessRow::setUpClicked, this,
        [this] { openCredentialAccessPanel(*this, m_model, m_model.gatewayAccessRequest(Location::gcloud)); });
    column->addWidget(m_gcloudRow);
    return m_afterDetection;
}

void RunningOnThisMacSection::makeManualForm(SettingsFormSection &section)
{
    auto *serverRow = new QWidget(&section);
    auto *serverLayout = new QHBoxLayout(serverRow);
    serverLayout->setContentsMargins(0, 0, 0, 0);
    serverLayout->setSpacing(12);
    m_server = new FormTextField(QStringLiteral("Server"), QStringLiteral("8080 or 127.0.0.1:8080"),
        FormTextField::Axis::horizontal, serverRow);
    m_server->setObjectName(QStringLiteral("ManualServerAddressField"));
    // The cast result is used unchecked, so a horizontal FormTextField has to have a QLineEdit as
    // its editor. Changing the axis of this field would break the two lines that use serverEditor.
    auto *serverEditor = qobject_cast<QLineEdit *>(m_server->editor());
    serverEditor->setAccessibleName(QStringLiteral("Server host and port"));
    connect(m_server, &FormTextField::textEdited, &m_model, &LocalDetectionModel::setManualEndpointText);
    // Return asks the model directly and does not pass through the Check button, so the button's
    // enabled state has no say here.
    connect(serverEditor, &QLineEdit::returnPressed, &m_model, &LocalDetectionModel::checkManualEndpoint);
    serverLayout->addWidget(m_server, 1);
    m_checking = new SmallSpinner(serverRow);
    m_checking->setObjectName(QStringLiteral("CheckingManualServer"));
    m_checking->setAccessibleName(QStringLiteral("Checking server"));
    inkForeground(*m_checking, StoneColor::textSecondary);
    serverLayout->addWidget(m_checking, 0, Qt::AlignVCenter);
    m_check = new SecondaryButton(QStringLiteral("Check"), runningSectionButtonRadius, serverRow);
    m_check->setObjectName(QStringLiteral("CheckManualServerButton"));
    m_check->setAccessibleName(QStringLiteral("Check server"));
    connect(m_check, &QPushButton::clicked, &m_model, &LocalDetectionModel::checkManualEndpoint);
    serverLayout->addWidget(m_check, 0, Qt::AlignVCenter);
    section.addRow(serverRow);

    m_name = new FormTextField(QStringLiteral("Name"), QString(), FormTextField::Axis::horizontal, &section);
    m_name->setObjectName(QStringLiteral("ManualServerNameField"));
    m_name->editor()->setAccessibleName(QStringLiteral("Server name"));
    connect(m_name, &FormTextField::textEdited, &m_model, &LocalDetectionModel::setManualEndpointName);
    section.addRow(m_name);

    auto *kindRow = new QWidget(&section);
    auto *kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *kindTitle =
        screenLabel(QStringLiteral("Connect as"), appBody(kindRow), StoneColor::text, Qt::AlignLeft, kindRow);
    kindLayout->addWidget(kindTitle, 1, Qt::AlignVCenter);
    m_kind = new QComboBox(kindRow);
    m_kind->setObjectName(QStringLiteral("ManualServerKindPicker"));
    m_kind->setAccessibleName(QStringLiteral("Connect as provider type"));
    kindTitle->setBuddy(m_kind);
    // The label is what the person reads; the provider goes along as item data. refreshManualForm
    // finds the entry by that data, and the handler below sends it on, so labels can change
    // freely.
    for (const auto &choice : LocalDetectionModel::manualEndpointProviderChoices())
        m_kind->addItem(choice.label, choice.provider);
    // activated comes only from a choice by the person, unlike currentIndexChanged, so a selection
    // set by refreshManualForm is not sent back to the model.
    connect(m_kind, &QComboBox::activated, this,
        [this](int index) { m_model.setManualEndpointProvider(m_kind->itemData(index).toString()); });
    kindLayout->addWidget(m_kind);
    section.addRow(kindRow);

    m_manualFailure = screenLabel(QString(), appFootnote(&section), StoneColor::error, Qt::AlignLeft, &section);
    m_manualFailure->setObjectName(QStringLiteral("ManualServerFailure"));
    section.addRow(m_manualFailure);
}

void RunningOnThisMacSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. The section was not left in that case, so the model hears nothing. hideEvent
    // filters the same way, which keeps stepShown and stepHidden paired.
    if (event->spontaneous())
        return;
    m_model.stepShown();
    reportShownFailures();
}

void RunningOnThisMacSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model.stepHidden();
}

// Rereads everything, as the slot is not told what changed. reportShownFailures has to come last,
// because it goes by the visibility the earlier calls have just set.
void RunningOnThisMacSection::refresh()
{
    const bool detecting = m_model.isDetectingLocalProviders();
    m_detect->setEnabled(!detecting);
    m_detect->setText(detecting ? QStringLiteral("Detecting…") : QStringLiteral("Detect"));
    m_detect->setAccessibleName(detecting ? QStringLiteral("Detecting local servers")
                                          : QStringLiteral("Detect local servers"));
    m_detecting->setVisible(detecting);
    refreshServers();
    m_notFound->setVisible(m_model.showsNotFoundLine());
    refreshAfterDetection();
    refreshManualForm();
    reportShownFailures();
}

void RunningOnThisMacSection::refreshServers()
{
    const QList<DetectedLocalProvider> &servers = m_model.detectedLocalProviders();
    QHash<QString, DetectedProviderCard *> kept;
    for (const DetectedLocalProvider &server : servers) {
        // Taking a card out of m_cardsById marks it as still wanted; what remains there after the
        // loop has no server any more. Handlers of a new card hold the id and not the server,
        // since the model's list may be replaced before a click. If the id is no longer listed, a
        // grant click opens nothing.
        DetectedProviderCard *card = m_cardsById.take(server.id);
        if (!card) {
            card = new DetectedProviderCard(m_servers);
            const QString id = server.id;
            connect(card, &DetectedProviderCard::connectClicked, &m_model, [this, id] { m_model.connectServer(id); });
            connect(card, &DetectedProviderCard::grantAccessClicked, this, [this, id] {
                for (const DetectedLocalProvider &candidate : m_model.detectedLocalProviders())
                    if (candidate.id == id)
                        openCredentialAccessPanel(*this, m_model, m_model.serverAccessRequest(candidate));
            });
        }
        // Reused cards are filled again as well, because the granted path can change while the
        // server stays the same.
        card->showCandidate(server, m_model.grantedPath(server), server.supportsLocalCredentialGrant);
        // In the model's order.
        m_serverCards->removeWidget(card);
        // Removing and adding again moves the card to the end, so after the loop the cards stand
        // in list order. With cards A, B and servers B, C: B is moved to the end, C is added after
        // it, and A, left over in the old hash, is deleted below, which leaves B, C.
        m_serverCards->addWidget(card);
        kept.insert(server.id, card);
    }
    qDeleteAll(m_cardsById);
    m_cardsById = kept;
    m_servers->setVisible(!servers.isEmpty());
}

void RunningOnThisMacSection::refreshAfterDetection()
{
    m_afterDetection->setVisible(m_model.showsAfterDetectionGroup());
    // Both rows start hidden, and the loop shows those the model lists. The provider "hermes" gets
    // its own row and any other value falls to the OpenClaw row, so a further gateway needs a
    // branch of its own.
    m_hermesRow->hide();
    m_openClawRow->hide();
    for (const LocalDetectionModel::GatewayRow &row : m_model.localGatewayRows()) {
        SetUpLocalAccessRow *shown = row.provider == QLatin1String("hermes") ? m_hermesRow : m_openClawRow;
        shown->showGrantedPath(row.grantedPath);
        shown->show();
    }
    const auto &vertex = m_model.detectedVertexADC();
    // Exactly one of the Vertex card and the gcloud row further down is shown, both decided by
    // this same optional.
    m_vertexCard->setVisible(vertex.has_value());
    if (vertex)
        m_vertexCard->showProject(vertex->projectId);
    // The AWS card and the AWS row exclude each other too. What counts is whether the selected
    // profile has credentials, not whether profiles were listed: a list without credentials for
    // the selection still shows the row.
    const bool awsFound = m_model.selectedAWSProfileCredentials().has_value();
    m_awsCard->setVisible(awsFound);
    m_awsRow->setVisible(!awsFound);
    if (awsFound)
        m_awsCard->showProfiles(m_model.detectedAWSProfiles(), m_model.selectedAWSProfile());
    else
        m_awsRow->showGrantedPath(m_model.awsGrantedPath());
    m_gcloudRow->setVisible(!vertex);
    if (!vertex)
        m_gcloudRow->showGrantedPath(m_model.gcloudGrantedPath());
}

void RunningOnThisMacSection::refreshManualForm()
{
    // The model's own changes (a check emptying the fields) reach the fields;
    // the person's typing reaches the model.
    if (m_server->text() != m_model.manualEndpointText())
        m_server->setText(m_model.manualEndpointText());
    // Equal texts are left alone, so a refresh that follows the person's own typing does not
    // rewrite the field under the cursor.
    if (m_name->text() != m_model.manualEndpointName())
        m_name->setText(m_model.manualEndpointName());
    {
        // Keeps the combo box silent while the model's value is put in. A provider not among the
        // choices gives index -1 from findData, which leaves nothing selected.
        const QSignalBlocker blocker(m_kind);
        m_kind->setCurrentIndex(m_kind->findData(m_model.manualEndpointProvider()));
    }
    const bool checking = m_model.isCheckingManualEndpoint();
    // The button and the spinner take turns in the same place. The button's enabled state is a
    // separate matter: it follows whether the model can check now.
    m_check->setVisible(!checking);
    m_check->setEnabled(m_model.canCheckManualEndpoint());
    m_checking->setVisible(checking);
    const auto &failure = m_model.manualEndpointFailure();
    m_manualFailure->setText(failure ? failure->message : QString());
    m_manualFailure->setVisible(failure.has_value());
}

// Runs after every refresh, so the same failure can be reported many times while its line stays
// up. The two model calls have to bear that, and must not emit changed each time, or refresh and
// this method would call each other without end.
void RunningOnThisMacSection::reportShownFailures()
{
    // During construction and while the section is hidden nothing counts as seen; showEvent calls
    // again to catch up.
    if (!isVisible())
        return;
    if (m_notFound->isVisibleTo(this))
        m_model.detectFailureShown();
    if (m_manualFailure->isVisibleTo(this))
        m_model.manualCheckFailureShown();
}

} // namespace quorell
