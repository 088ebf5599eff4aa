/*
 * Lets the person choose a Notion parent page or a Slack channel, with one widget serving both
 * through m_isSlack, which is fixed at construction. The choice itself lives in the coordinator:
 * picking an entry calls the model, and each change signal makes refresh work out afresh which
 * parts show and has fillPicker rebuild the list. The row hides itself entirely when none of its
 * parts has anything to show.
 */
#include "ui/assets/send/AssetAppSendPickerRow.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"
#include "viewmodels/assets/send/AssetAppSendTexts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

using AppSendPhaseKind = AssetAppSendCoordinator::Phase::Kind;

} // namespace

AssetAppSendPickerRow::AssetAppSendPickerRow(AssetAppSendSheetModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_isSlack(model.destination() == AssetSendDestination::slack)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_loading = new QWidget(this);
    auto *loadingLine = new QHBoxLayout(m_loading);
    loadingLine->setContentsMargins(0, 0, 0, 0);
    loadingLine->setSpacing(8);
    loadingLine->addWidget(new SmallSpinner(m_loading), 0, Qt::AlignVCenter);
    // Pages are announced in words; for Slack the spinner stands alone and the stretch keeps it at
    // the leading edge.
    if (!m_isSlack) {
        loadingLine->addWidget(screenLabel(QStringLiteral("Loading pages…"), appBody(this), StoneColor::textSecondary,
                                   Qt::AlignLeft | Qt::AlignVCenter, m_loading),
            1);
        m_loading->setAccessibleName(QStringLiteral("Loading pages…"));
    } else {
        loadingLine->addStretch(1);
    }
    column->addWidget(m_loading);

    m_noPage =
        screenLabel(assetappsend::noSharedPageText(), appBody(this), StoneColor::textTertiary, Qt::AlignLeft, this);
    column->addWidget(m_noPage);

    m_pickerLine = new QWidget(this);
    auto *pickerLine = new QHBoxLayout(m_pickerLine);
    pickerLine->setContentsMargins(0, 0, 0, 0);
    const QString label = m_isSlack ? QStringLiteral("Channel") : QStringLiteral("Under page");
    QLabel *caption =
        screenLabel(label, appBody(this), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, m_pickerLine);
    caption->setWordWrap(false);
    pickerLine->addWidget(caption);
    pickerLine->addStretch(1);
    m_picker = new QComboBox(m_pickerLine);
    m_picker->setObjectName(m_isSlack ? QStringLiteral("asset-app-send-channel")
                                      : QStringLiteral("asset-app-send-parent"));
    m_picker->setAccessibleName(label);
    // The width comes from a set number of characters instead of the longest entry, so a long page
    // or channel name does not widen the sheet.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(16);
    caption->setBuddy(m_picker);
    pickerLine->addWidget(m_picker);
    column->addWidget(m_pickerLine);
    // QComboBox emits activated only when the person picks an entry, not when code sets the index,
    // so refilling the list never writes back to the model.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QString id = m_picker->itemData(index).toString();
        // The "Choose …" row carries an empty id, which is passed on as no choice.
        const std::optional<QString> chosen = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        if (m_isSlack)
            m_model.chooseChannel(chosen);
        else
            m_model.chooseParentPage(chosen);
    });

    m_morePages =
        screenLabel(assetappsend::morePagesText(), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, this);
    column->addWidget(m_morePages);

    connect(&m_model, &AssetAppSendSheetModel::changed, this, &AssetAppSendPickerRow::refresh);
    refresh();
}

void AssetAppSendPickerRow::refresh()
{
    const AssetAppSendCoordinator &coordinator = m_model.coordinator();
    const AppSendPhaseKind phase = coordinator.phase().kind;
    const bool loading = phase == AppSendPhaseKind::loading;
    const bool empty = m_isSlack ? coordinator.channels().isEmpty() : coordinator.parentPages().isEmpty();
    // A failed load says why in the preview; the Notion row has nothing to add.
    const bool offers = !loading && !empty && (m_isSlack || phase != AppSendPhaseKind::loadFailed);
    m_loading->setVisible(loading);
    // An empty list means "no shared page" only after a load that worked, so the text is held back
    // while loading and after a failure.
    m_noPage->setVisible(!m_isSlack && !loading && empty && phase != AppSendPhaseKind::loadFailed);
    m_pickerLine->setVisible(offers);
    m_morePages->setVisible(offers && !m_isSlack && coordinator.morePagesShared());
    if (offers)
        fillPicker();
    m_picker->setEnabled(m_model.arePickersEnabled());
    // isVisibleTo asks whether a part would show if this row did. Plain isVisible is false for
    // every child of a hidden row, so a row once hidden by an empty result could not come back for
    // a reload's progress. For Slack with loading over and no channels, all three terms are false
    // and the row disappears.
    setVisible(m_loading->isVisibleTo(this) || m_noPage->isVisibleTo(this) || offers);
}

// Called only when there is at least one entry to offer. The list is rebuilt from the coordinator
// each time, so nothing kept in the combo box itself survives a refresh.
void AssetAppSendPickerRow::fillPicker()
{
    const AssetAppSendCoordinator &coordinator = m_model.coordinator();
    const QList<AssetAppSendCoordinator::ParentPage> &entries =
        m_isSlack ? coordinator.channels() : coordinator.parentPages();
    const std::optional<QString> &chosen = m_isSlack ? coordinator.channelId() : coordinator.parentPageId();
    // Clearing and adding move the current index several times; the blocker keeps the picker's
    // signals in until the function returns.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    // Once something is chosen this row is gone, so a choice can be changed but not taken back
    // here.
    if (!chosen)
        m_picker->addItem(m_isSlack ? assetappsend::chooseChannelText() : assetappsend::choosePageText(), QString());
    for (const AssetAppSendCoordinator::ParentPage &entry : entries)
        m_picker->addItem(m_isSlack ? entry.title : assetappsend::pageTitle(entry.title), entry.id);
    // With entries p1, p2, p3 and p2 chosen there is no "Choose …" row and the index is 1. With
    // nothing chosen, index 0 is the "Choose …" row.
    m_picker->setCurrentIndex(chosen ? std::max(0, m_picker->findData(*chosen)) : 0);
}

} // namespace quorell
