/*
 * Builds the form once and from then on changes what it shows in a single place, sync, which reads
 * the model. The buttons and the checkbox call the model directly and touch no widget themselves.
 * The model answers with changed, and that runs sync again. One of three things is shown at a
 * time: the spinner, the load error with its retry button, or the preview, which may have a save
 * error below it.
 */
#include "ui/wyrlesettings/SaveToMemoryView.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/wyrlesettings/SaveToMemoryModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A label on the leading side, its value on the trailing side.
QWidget *saveToMemoryValueRow(const QString &label, QLabel *&value, QWidget *parent)
{
    // The new value label goes back through the reference parameter, so the caller's member is
    // unset until this returns. That is why the constructor names m_title and m_memories after
    // adding their rows.
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(label, row), 1);
    value = timelineRowLabel(appBody(parent), StoneColor::textSecondary, row);
    line->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

} // namespace

// The model is a child of this view and takes over the dismiss callback. It has to be made before
// m_showingRelay, which is built from it, and the header's member order ensures that.
SaveToMemoryView::SaveToMemoryView(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
    std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_model(
          new SaveToMemoryModel(std::move(wyrleId), std::move(source), std::move(services), std::move(dismiss), this))
    , m_save(new QPushButton(QStringLiteral("Save")))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("SaveToMemoryView"));
    setWindowTitle(QStringLiteral("Save to Memory"));
    marksUncataloguedPush(*this);

    auto *chrome = new ToolbarChrome(this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("save-to-memory-cancel"));
    // Inside a dialog a push button is auto-default, so Enter could press it; this turns that off.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, m_model, &SaveToMemoryModel::cancel);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    m_save->setObjectName(QStringLiteral("save-to-memory-save"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, m_model, &SaveToMemoryModel::save);
    chrome->addItem(m_save, ToolbarPlacement::confirmationAction);

    auto *form = new SettingsForm(this);
    // For any other source the checkbox is never made and m_includeSubpages stays null, which sync
    // tests for.
    if (m_model->isNotion()) {
        SettingsFormSection *pages = form->addSection({},
            QStringLiteral("Pages added inside it later are saved too, the next time the wyrle opens."));
        pages->footerLabel()->setFont(appFootnote(this));
        m_includeSubpages = new QCheckBox(QStringLiteral("Include the Pages Inside It"), pages);
        m_includeSubpages->setObjectName(QStringLiteral("save-to-memory-include-subpages"));
        // toggled also fires when code changes the box, not just the user, so sync has to block
        // it.
        connect(m_includeSubpages, &QCheckBox::toggled, m_model, &SaveToMemoryModel::setIncludeSubpages);
        pages->addRow(m_includeSubpages);
    }

    m_previewSection = form->addSection();
    m_previewSection->setObjectName(QStringLiteral("save-to-memory-preview"));
    m_previewSection->footerLabel()->setFont(appFootnote(this));
    m_previewSection->addRow(saveToMemoryValueRow(m_model->documentWord(), m_title, m_previewSection));
    m_title->setObjectName(QStringLiteral("save-to-memory-title"));
    m_previewSection->addRow(saveToMemoryValueRow(QStringLiteral("Memories"), m_memories, m_previewSection));
    m_memories->setObjectName(QStringLiteral("save-to-memory-memories"));
    // The save's failure stands under the preview's notes, in the error colour.
    m_saveErrorSection = form->addSection();
    // This section is given no rows: its footer alone carries the message.
    m_saveErrorSection->setObjectName(QStringLiteral("save-to-memory-save-error"));
    m_saveErrorSection->footerLabel()->setFont(appFootnote(this));

    m_loadErrorSection = form->addSection();
    m_loadErrorSection->setObjectName(QStringLiteral("save-to-memory-load-error"));
    auto *failure = new QWidget(m_loadErrorSection);
    auto *failureLine = new QHBoxLayout(failure);
    failureLine->setContentsMargins(0, 0, 0, 0);
    m_loadError = timelineRowLabel(appBody(this), StoneColor::text, failure);
    m_loadError->setObjectName(QStringLiteral("save-to-memory-load-error-text"));
    failureLine->addWidget(m_loadError, 1);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), failure);
    retry->setObjectName(QStringLiteral("save-to-memory-retry"));
    retry->setAutoDefault(false);
    connect(retry, &QPushButton::clicked, m_model, &SaveToMemoryModel::retry);
    failureLine->addWidget(retry, 0, Qt::AlignVCenter);
    m_loadErrorSection->addRow(failure);

    m_spinner = new SmallSpinner(this);
    m_spinner->setObjectName(QStringLiteral("save-to-memory-loading"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    // While hidden the spinner takes no height, so the form moves up under the toolbar.
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(form, 1);

    connect(m_model, &SaveToMemoryModel::changed, this, &SaveToMemoryView::sync);
    // The sections' visibility isn't set above, so this first run has to settle it before the
    // model sends a signal.
    sync();
}

SaveToMemoryView::~SaveToMemoryView() = default;

// Safe to repeat, since it sets each widget from the model's present state and keeps none of its
// own. A preview outranks a load error: with both present the preview shows and the error row
// stays hidden.
void SaveToMemoryView::sync()
{
    const std::optional<SavedDocumentPreview> &preview = m_model->preview();
    const std::optional<QString> &loadError = m_model->loadError();
    if (m_includeSubpages) {
        // Without the blocker, setChecked would send the model's own value back to
        // setIncludeSubpages as if the user had picked it.
        const QSignalBlocker blocker(m_includeSubpages);
        m_includeSubpages->setChecked(m_model->source().includeSubpages);
    }
    m_previewSection->setVisible(preview.has_value());
    // With no preview the old texts stay in their labels, unseen because the section is hidden,
    // until the next preview overwrites them.
    if (preview) {
        m_title->setText(preview->title);
        m_memories->setText(QString::number(preview->memories));
        m_previewSection->setFooter(m_model->previewNotes().join(u'\n'));
    }
    const std::optional<QString> &saveError = m_model->saveError();
    // A save error needs a preview to stand under; without one it isn't shown even if the model
    // holds it.
    m_saveErrorSection->setVisible(preview && saveError);
    m_saveErrorSection->setFooter(saveError.value_or(QString()), StoneColor::error);
    m_loadErrorSection->setVisible(!preview && loadError);
    m_loadError->setText(loadError.value_or(QString()));
    // Neither a result nor an error counts as still loading.
    m_spinner->setVisible(!preview && !loadError);
    m_save->setEnabled(m_model->canSave());
}

} // namespace quorell
