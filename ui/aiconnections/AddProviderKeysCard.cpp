/*
 * Builds the card's widgets once and keeps them in step with its model. The constructor lays out a
 * fixed prompt row and a second row for a detected local provider, then connects the model's
 * changed signal to refresh, which from then on alters just visibility, labels and one accessible
 * description. Clicks leave through two callbacks: the prompt's button owns one, while the deep
 * link callback is a member because refresh reads it too.
 */
#include "ui/aiconnections/AddProviderKeysCard.h"

#include "models/navigation/DeepLinkTarget.h"
#include "ui/design/Panel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// Members initialise in declaration order, so m_model exists by the time m_showingRelay's
// initialiser dereferences it; keep the relay declared after the model. The deep link callback is
// likewise in place before refresh first tests it.
AddProviderKeysCard::AddProviderKeysCard(std::function<void()> onOpenProviderKeys,
    std::optional<bool> hasUsableProvider, std::function<void(const QUrl &)> onOpenDeepLink,
    AddProviderKeysCardModel::Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_model(new AddProviderKeysCardModel(hasUsableProvider, std::move(dependencies), this))
    , m_onOpenDeepLink(std::move(onOpenDeepLink))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("AddProviderKeysCard"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *main = new QHBoxLayout;
    main->setSpacing(16);
    main->addWidget(symbolLabel(u"key.fill", TextStyle::headline, StoneColor::textTertiary, content), 0,
        Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel *title = timelineRowLabel(appSubheadlineMedium(this), StoneColor::text, content);
    title->setText(QStringLiteral("Ombry needs an AI to answer"));
    texts->addWidget(title);
    QLabel *hint = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, content);
    hint->setText(QStringLiteral("Connect one you already pay for. You keep the account and the billing."));
    hint->setWordWrap(true);
    texts->addWidget(hint);
    main->addLayout(texts, 1);
    auto *connectButton = new PrimaryButton(QStringLiteral("Connect\u2026"), 8, content);
    connectButton->setObjectName(QStringLiteral("add-provider-keys-connect"));
    connectButton->setFont(appFootnote(this));
    connectButton->setAccessibleDescription(QStringLiteral("Opens the list of AIs to connect"));
    // The callback moves into the lambda, so the parameter is empty from here on and the
    // connection holds the one copy in use. The test matters because calling an empty
    // std::function throws; without a callback the click does nothing.
    connect(connectButton, &QAbstractButton::clicked, this, [open = std::move(onOpenProviderKeys)] {
        if (open)
            open();
    });
    main->addWidget(connectButton, 0, Qt::AlignVCenter);
    column->addLayout(main);

    // The divider belongs to this row rather than to the column, so hiding the row takes the line
    // with it, and the layout drops the spacing that a hidden widget would have had.
    m_localRow = new QWidget(content);
    m_localRow->setObjectName(QStringLiteral("add-provider-keys-local"));
    auto *localColumn = new QVBoxLayout(m_localRow);
    localColumn->setContentsMargins(0, 0, 0, 0);
    localColumn->setSpacing(12);
    localColumn->addWidget(new StoneHairline(m_localRow));
    auto *local = new QHBoxLayout;
    local->setSpacing(16);
    local->addWidget(symbolLabel(u"bolt", TextStyle::headline, StoneColor::textTertiary, m_localRow), 0,
        Qt::AlignVCenter);
    auto *localTexts = new QVBoxLayout;
    localTexts->setSpacing(4);
    m_localTitle = timelineRowLabel(appFootnote(this), StoneColor::text, m_localRow);
    m_localTitle->setWordWrap(true);
    localTexts->addWidget(m_localTitle);
    m_localDetail = timelineRowLabel(appCaption(this), StoneColor::textTertiary, m_localRow);
    m_localDetail->setWordWrap(true);
    localTexts->addWidget(m_localDetail);
    local->addLayout(localTexts, 1);
    auto *localConnect = new SecondaryButton(QStringLiteral("Connect"), 8, m_localRow);
    localConnect->setObjectName(QStringLiteral("add-provider-keys-local-connect"));
    localConnect->setFont(appFootnote(this));
    connect(localConnect, &QAbstractButton::clicked, this, &AddProviderKeysCard::connectLocalCandidate);
    m_localConnect = localConnect;
    local->addWidget(localConnect, 0, Qt::AlignVCenter);
    localColumn->addLayout(local);
    column->addWidget(m_localRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new Panel(content, 16, 16, this);
    layout->addWidget(m_panel);

    // The local labels and the visibility of both parts are not set above, so this first refresh
    // has to run after every widget it touches exists, m_panel included.
    connect(m_model, &AddProviderKeysCardModel::changed, this, &AddProviderKeysCard::refresh);
    refresh();
}

AddProviderKeysCard::~AddProviderKeysCard() = default;

// Reads the candidate from the model at the moment of the click, not one captured when the row was
// filled, so the link matches the model's current answer.
void AddProviderKeysCard::connectLocalCandidate()
{
    const std::optional<DetectedLocalProvider> &candidate = m_model->localCandidate();
    if (!candidate || !m_onOpenDeepLink)
        return;
    // A provider without a setup link yields no URL and the click ends quietly. The URL is a local
    // value, so nothing here reads the candidate again once the callback runs.
    if (const std::optional<QUrl> url = DeepLinkTarget::addProviderKeyURL(candidate->provider))
        m_onOpenDeepLink(*url);
}

void AddProviderKeysCard::refresh()
{
    // An empty card keeps its place (and its work) but shows nothing.
    m_panel->setVisible(m_model->showsPanel());
    const std::optional<DetectedLocalProvider> &candidate = m_model->localCandidate();
    // Two conditions must hold: something was found, and the caller can open the link. With a
    // candidate but no callback the texts below are still set, on a hidden row.
    m_localRow->setVisible(candidate && m_onOpenDeepLink);
    // Without a candidate the labels keep their last text, which is not seen because the line
    // above has hidden the row.
    if (candidate) {
        m_localTitle->setText(AddProviderKeysCardModel::localCandidateTitle(*candidate));
        m_localDetail->setText(AddProviderKeysCardModel::localCandidateDetail(*candidate));
        m_localConnect->setAccessibleDescription(QStringLiteral("Opens setup with ") + candidate->displayName
            + QStringLiteral(" already selected"));
    }
}

} // namespace quorell
