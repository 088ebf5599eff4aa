/*
 * Builds the settings form and ties it to a shared model. Edits and clicks go to the model, whose
 * changed signal names a field that render turns into widget updates. Showing the page calls
 * appeared and draws the fields; hiding or destroying it calls disappeared. The icon popover, crop
 * sheet and delete confirmation sit in QPointers, which keep a second one from opening while the
 * first exists. Their callbacks hold the model weakly or check that the page is still there.
 */
#include "ui/wyrlesettings/WyrleSettingsView.h"

#include "ui/design/FormTextField.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/workspace/SymbolTintPopover.h"
#include "ui/wyrlesettings/ImageCropView.h"
#include "ui/wyrlesettings/WyrleSettingsIconView.h"
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

const QString kWyrleSettingsPrivacyFooter = QStringLiteral(
    "Notifications for this wyrle say only that something needs you, finished, or stopped, with no agent, wyrle, "
    "thread, or message. They have no Approve or Deny.");

} // namespace

WyrleSettingsView::WyrleSettingsView(WyrleSettingsDependencies dependencies, Wyrle wyrle,
    WyrleSettingsViewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_model(WyrleSettingsModel::make(std::move(dependencies), std::move(wyrle)))
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("WyrleSettingsView"));
    setWindowTitle(QStringLiteral("Wyrle Settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(this);
    layout->addWidget(form);

    buildNameSection(*form);
    buildNotificationsSection(*form);
    buildMemorySection(*form);
    buildDeleteSection(*form);

    // The sections are built before this connection because render uses the name field, the check
    // box and the section pointers without null checks.
    connect(m_model.get(), &WyrleSettingsModel::changed, this, &WyrleSettingsView::render);
    connect(m_model.get(), &WyrleSettingsModel::saved, this, [this] {
        if (m_inputs.onSaved)
            m_inputs.onSaved();
    });
    connect(m_model.get(), &WyrleSettingsModel::deleted, this, [this](const QString &wyrleId) {
        if (m_inputs.onDeleted)
            m_inputs.onDeleted(wyrleId);
        else
            Q_EMIT dismissRequested();
    });
}

WyrleSettingsView::~WyrleSettingsView()
{
    // Leaving the page still commits a name typed but never submitted; the
    // page no longer draws what that changes.
    disconnect(m_model.get(), nullptr, this, nullptr);
    // A page that is hidden and then destroyed reaches this call after hideEvent has already made
    // it, so disappeared has to bear being called twice in a row.
    m_model->disappeared();
}

void WyrleSettingsView::buildNameSection(SettingsForm &form)
{
    m_nameSection = form.addSection();
    auto *row = new QWidget(m_nameSection);
    auto *line = new QHBoxLayout(row);
    line->setSpacing(16);
    line->setAlignment(Qt::AlignTop);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(2);
    iconColumn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_icon = new WyrleSettingsIconView(row);
    iconColumn->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_change = new PlainTextButton(QStringLiteral("Change"), {.ink = StoneColor::accent}, row);
    m_change->setObjectName(QStringLiteral("wyrle-settings-change-icon"));
    iconColumn->addWidget(m_change, 0, Qt::AlignHCenter);
    line->addLayout(iconColumn);

    m_name =
        new FormTextField(QStringLiteral("Name"), QStringLiteral("Wyrle name"), FormTextField::Axis::horizontal, row);
    m_name->setObjectName(QStringLiteral("wyrle-settings-name"));
    m_name->setContentsMargins(0, 8, 0, 0);
    m_name->editor()->setObjectName(QStringLiteral("wyrle-settings-name-field"));
    line->addWidget(m_name, 1, Qt::AlignTop);
    m_nameSection->addRow(row);

    connect(m_change, &QAbstractButton::clicked, this, &WyrleSettingsView::openIconPicker);
    // The model may keep a different text from the one typed, and the field is then set back to
    // what the model holds. Equal texts skip setText, which in a line edit would move the cursor
    // to the end in the middle of typing.
    connect(m_name, &FormTextField::textEdited, this, [this](const QString &text) {
        m_model->setName(text);
        if (m_name->text() != m_model->name())
            m_name->setText(m_model->name());
    });
    // Return and loss of focus both commit the name, the second through eventFilter. Pressing
    // Return and then leaving the field therefore calls commitName twice for the same text.
    if (auto *edit = qobject_cast<QLineEdit *>(m_name->editor())) {
        connect(edit, &QLineEdit::returnPressed, this, [this] { m_model->commitName(); });
        edit->installEventFilter(this);
    }
}

void WyrleSettingsView::buildNotificationsSection(SettingsForm &form)
{
    SettingsFormSection *section = form.addSection(QStringLiteral("Notifications"), kWyrleSettingsPrivacyFooter);
    section->footerLabel()->setFont(appFootnote(this));
    m_privacy = new QCheckBox(QStringLiteral("Keep details out of notifications"), section);
    m_privacy->setObjectName(QStringLiteral("wyrle-settings-notification-privacy"));
    m_privacy->setMinimumHeight(44);
    m_privacy->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    section->addRow(m_privacy);
    // Only the person's click: a refused change is put back by the render.
    connect(m_privacy, &QCheckBox::clicked, this,
        [this](bool keeps) { m_model->setKeepsDetailsOutOfNotifications(keeps); });
}

void WyrleSettingsView::buildMemorySection(SettingsForm &form)
{
    SettingsFormSection *section = form.addSection();
    auto *link = new PlainTextButton(QStringLiteral("Every agent here knows\u2026"),
        {.ink = StoneColor::text,
            .symbol = QStringLiteral("chevron.right"),
            .symbolSide = 12,
            .symbolTrailing = true,
            .spacing = 12,
            .padding = QMargins(0, 12, 0, 12)},
        section);
    link->setObjectName(QStringLiteral("wyrle-settings-memory"));
    link->setAccessibleDescription(QStringLiteral("Opens this wyrle's Memory"));
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    section->addRow(link);
    // The callback is optional: without openMemory the link stays visible and a click does
    // nothing.
    connect(link, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.openMemory)
            m_inputs.openMemory();
    });
}

void WyrleSettingsView::buildDeleteSection(SettingsForm &form)
{
    m_deleteSection = form.addSection();
    m_deleteSection->footerLabel()->setFont(appFootnote(this));
    // The default wyrle cannot be deleted here; its errors still show below.
    if (m_model->wyrle().isDefault)
        return;
    // m_delete stays null for the default wyrle, which is why renderDelete tests it before use.
    m_delete = new PlainTextButton(QStringLiteral("Delete Wyrle\u2026"),
        {.ink = StoneColor::error, .padding = QMargins(0, 12, 0, 12)}, m_deleteSection);
    m_delete->setObjectName(QStringLiteral("wyrle-settings-delete"));
    m_delete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_deleteSection->addRow(m_delete);
    connect(m_delete, &QAbstractButton::clicked, this, &WyrleSettingsView::presentDeleteConfirmation);
}

void WyrleSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window coming back from a minimise is no new showing of the page.
    if (event->spontaneous())
        return;
    // The model hears of the showing before the fields are drawn, so the loop below shows whatever
    // appeared has already changed.
    m_model->appeared();
    // One field stands in for each group that render treats alike: shownFace also refreshes the
    // upload state of the Change button. photoToCrop is not among them, so this loop opens no crop
    // sheet.
    for (const auto field : {WyrleSettingsModel::Field::name, WyrleSettingsModel::Field::keepsDetailsOutOfNotifications,
             WyrleSettingsModel::Field::shownFace, WyrleSettingsModel::Field::isDeleting,
             WyrleSettingsModel::Field::errorMessage})
        render(field);
}

void WyrleSettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimise arrives as a spontaneous hide and does not count as leaving the page, matching
    // the test in showEvent.
    if (!event->spontaneous())
        m_model->disappeared();
}

bool WyrleSettingsView::eventFilter(QObject *watched, QEvent *event)
{
    // The focus event is only observed: it goes on to the editor, which needs it to finish its own
    // focus handling.
    if (watched == m_name->editor() && event->type() == QEvent::FocusOut)
        m_model->commitName();
    if (watched == m_cropSheet && (event->type() == QEvent::Close || event->type() == QEvent::KeyPress)) {
        // QDialog turns Escape into a rejection, so the key press has to be stopped before the
        // sheet sees it.
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        // A close from the window system is spontaneous and is swallowed. A close made by code is
        // not, so done() in presentCropSheet still gets through.
        if (escape || (event->type() == QEvent::Close && event->spontaneous()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the widgets for one changed field in line with the model. Values are read from the model
// at this moment and not carried by the signal, so repeating a call for the same field does no
// harm.
void WyrleSettingsView::render(WyrleSettingsModel::Field field)
{
    using Field = WyrleSettingsModel::Field;
    switch (field) {
    case Field::name:
        // After typing, field and model usually agree already; the test avoids resetting the text
        // and the cursor with it.
        if (m_name->text() != m_model->name())
            m_name->setText(m_model->name());
        m_nameSection->setFooter(m_model->nameCounterText());
        break;
    case Field::keepsDetailsOutOfNotifications: {
        const QSignalBlocker blocker(m_privacy);
        m_privacy->setChecked(m_model->keepsDetailsOutOfNotifications());
        break;
    }
    // The Delete button learns of canDelete only when renderDelete runs, so changes in saving or
    // uploading refresh it along with the icon.
    case Field::shownFace:
    case Field::avatarImageData:
    case Field::isUploadingAvatar:
    case Field::isSavingFace:
        renderIcon();
        renderDelete();
        break;
    case Field::photoToCrop:
        presentCropSheet();
        break;
    case Field::isSavingName:
    case Field::isSavingNotificationPrivacy:
    case Field::isDeleting:
    case Field::savedName:
        renderDelete();
        break;
    case Field::errorMessage:
        // With no error an empty text is passed, which replaces the message shown before.
        m_deleteSection->setFooter(m_model->errorMessage().value_or(QString()), StoneColor::error);
        break;
    }
}

void WyrleSettingsView::renderIcon()
{
    m_icon->setFace(m_model->shownFace(), m_model->avatarImageData());
    const bool uploading = m_model->isUploadingAvatar();
    m_change->setText(uploading ? QStringLiteral("Uploading\u2026") : QStringLiteral("Change"));
    m_change->setAccessibleName(uploading ? QStringLiteral("Uploading photo") : QStringLiteral("Change icon"));
    m_change->setEnabled(!uploading);
    // An upload makes the open popover's choices outdated. A new one cannot open meanwhile, since
    // the button is disabled and openIconPicker tests the upload as well.
    if (uploading && m_picker)
        m_picker->close();
}

void WyrleSettingsView::renderDelete()
{
    if (!m_delete)
        return;
    m_delete->setText(m_model->isDeleting() ? QStringLiteral("Deleting\u2026") : QStringLiteral("Delete Wyrle\u2026"));
    m_delete->setEnabled(m_model->canDelete());
}

void WyrleSettingsView::openIconPicker()
{
    // The popover deletes itself on close, which clears m_picker and lets the next click open a
    // new one.
    if (m_picker || m_model->isUploadingAvatar())
        return;
    const std::weak_ptr<WyrleSettingsModel> model = m_model;
    // Symbol and tint are functions that ask the model each time. hasPhoto and disabled are values
    // taken now, so an open popover does not follow later changes to them.
    SymbolTintPicker::Fields fields{
        .symbol = {.get =
                       [model] {
                           const auto m = model.lock();
                           return m ? m->shownFace().symbol : QString();
                       },
            .set =
                [model](const QString &symbol) {
                    // applyFace takes both halves of the face, so each setter passes on the
                    // current other half. With "house" on a warm tint, picking "star" applies
                    // "star" and warm.
                    if (const auto m = model.lock())
                        m->applyFace(symbol, m->shownFace().tint);
                }},
        .tint = {.get =
                     [model] {
                         const auto m = model.lock();
                         return m ? m->shownFace().tint : IconTint::warm;
                     },
            .set =
                [model](const IconTint &tint) {
                    if (const auto m = model.lock())
                        m->applyFace(m->shownFace().symbol, tint);
                }},
        .suggestedSymbols = WyrleIconSuggestion::suggestedSymbols(),
        .photo =
            SymbolTintPicker::PhotoEntry{
                .choose =
                    [this, self = QPointer<WyrleSettingsView>(this)] {
                        // The page is tested before m_inputs is read, because m_inputs belongs to
                        // it. The test on self inside the callback is needed as well, since the
                        // page may go while the file prompt is open.
                        if (!self || !m_inputs.choosePhoto)
                            return;
                        m_inputs.choosePhoto(*this, [self](const QString &path) {
                            if (self)
                                self->m_model->pickPhoto(path);
                        });
                    },
                .hasPhoto = m_model->shownFace().isPhoto,
                .disabled = m_model->isSavingFace(),
            },
    };
    m_picker = new SymbolTintPopover(std::move(fields), this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker->showUnder(*m_change);
}

// Makes the sheet match photoToCrop: it closes one whose photo is gone or replaced, leaves one for
// the same photo alone, and otherwise opens a new one. If photo A's sheet is open and the model
// moves to B, A's sheet is closed and B's is built in the same call.
void WyrleSettingsView::presentCropSheet()
{
    const std::optional<PhotoToCrop> &photo = m_model->photoToCrop();
    if (m_cropSheet && (!photo || m_cropSheet->property("photoId").toUuid() != photo->id)) {
        m_cropSheet->done(QDialog::Rejected);
        // Deletion on close is deferred, so the pointer would still be set at the next test and
        // keep the new sheet from opening.
        m_cropSheet = nullptr;
    }
    if (!photo || m_cropSheet)
        return;
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("PhotoCropSheet"));
    // The id is what a later call compares to tell whether this sheet still belongs to the model's
    // photo.
    sheet->setProperty("photoId", photo->id);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(QStringLiteral("Move and Scale"));
    sheet->setMinimumSize(500, 550);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::weak_ptr<WyrleSettingsModel> model = m_model;
    // Both callbacks only report to the model. The sheet is closed from here once photoToCrop is
    // empty or holds another id.
    layout->addWidget(new ImageCropView(
        photo->data,
        [model](const QByteArray &jpeg) {
            if (const auto m = model.lock())
                m->cropped(jpeg);
        },
        [model] {
            if (const auto m = model.lock())
                m->cropCancelled();
        },
        sheet));
    // Only its own buttons close it: Escape and the window's close do nothing.
    sheet->installEventFilter(this);
    fitSheetToWindow(*sheet, window(), QSize(600, 650), QSize(500, 550));
    // eventFilter recognises the sheet by this pointer, so it is set before the sheet opens and
    // can receive a key press or a close.
    m_cropSheet = sheet;
    sheet->open();
}

void WyrleSettingsView::presentDeleteConfirmation()
{
    // canDelete is asked again at the click, since the button's enabled state dates from the last
    // renderDelete.
    if (m_deleteConfirmation || !m_model->canDelete())
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("wyrle-settings-delete-confirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(m_model->deleteConfirmationTitle());
    box->setText(m_model->deleteConfirmationTitle());
    // This has to come before the loop below, which reaches only the labels that exist by then.
    box->setInformativeText(
        QStringLiteral("This permanently deletes the wyrle and its workspace. This cannot be undone."));
    // The wyrle's name is the person's text, never markup.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    QPushButton *remove = box->addButton(QStringLiteral("Delete Wyrle"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("wyrle-settings-delete-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Return on the freshly opened box cancels, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(QMessageBox::Cancel);
    const std::weak_ptr<WyrleSettingsModel> model = m_model;
    // Only the Delete button starts the deletion; Cancel leaves the model untouched. The box is
    // the connection's context, so the connection ends with it.
    connect(box, &QMessageBox::buttonClicked, box, [remove, model](QAbstractButton *button) {
        if (const auto m = model.lock(); m && button == remove)
            m->performDelete();
    });
    m_deleteConfirmation = box;
    box->open();
}

} // namespace quorell
