/*
 * Shows the creation form over a model that holds its values. Edits go from the controls to the
 * model's setters, the model's changed signal runs refresh(), and refresh() writes the state back
 * to the controls. The name is the exception: it travels from the field to the model and is not
 * written back. While a creation runs, reject() and closeEvent() refuse to close the dialog;
 * accepting and rejecting both end in done(), which informs the model.
 */
#include "ui/workspace/CreateWyrleSheet.h"

#include "base/json/RawValue.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/workspace/SymbolTintPopover.h"
#include "ui/workspace/WyrleIconButton.h"
#include "ui/workspace/RoundedLineEdit.h"
#include "ui/workspace/SegmentedPicker.h"
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kCreateSheetHeaderHeight = 44;

QWidget *createSheetHeader(QWidget &sheet)
{
    auto *header = new StoneFill(StoneColor::selection, &sheet);
    // Sets the sheet's width: the sheet is as wide as this and as high as its content.
    header->setFixedSize(CreateWyrleSheet::sheetWidth, kCreateSheetHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    QLabel *title = screenHeading(QStringLiteral("New Wyrle"), appSubheadlineMedium(&sheet), StoneColor::text,
        Qt::AlignCenter, header);
    // The header's height is fixed at 44, so it could not grow for a second line.
    title->setWordWrap(false);
    row->addWidget(title);
    return header;
}

} // namespace

CreateWyrleSheet::CreateWyrleSheet(CreateWyrleModel::Dependencies dependencies, const QList<Wyrle> &existing,
    QWidget *parent)
    : QDialog(parent)
    , m_model(new CreateWyrleModel(std::move(dependencies), existing, this))
{
    setObjectName(QStringLiteral("CreateWyrleSheet"));
    setWindowTitle(QStringLiteral("New Wyrle"));
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed and takes the model, its child, with it, so a caller
    // must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    fillWithStone(*this, StoneColor::surface);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    // Ties the dialog to its layout's size hint: it grows when the error line appears, shrinks
    // when that is hidden, and cannot be resized by hand.
    sheet->setSizeConstraint(QLayout::SetFixedSize);
    sheet->addWidget(createSheetHeader(*this));
    sheet->addWidget(new StoneHairline(this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    sheet->addLayout(body);

    auto *iconAndName = new QHBoxLayout;
    iconAndName->setSpacing(16);
    m_iconButton = new WyrleIconButton(this);
    iconAndName->addWidget(m_iconButton, 0, Qt::AlignTop);
    connect(m_iconButton, &QAbstractButton::clicked, this, &CreateWyrleSheet::openIconPicker);
    auto *nameBlock = new QVBoxLayout;
    nameBlock->setContentsMargins(0, 8, 0, 0);
    nameBlock->setSpacing(4);
    QLabel *caption = screenLabel(QStringLiteral("Name"), appFont(this, TextStyle::caption, FontWeight::semibold),
        StoneColor::textSecondary, Qt::AlignLeft, this);
    caption->setAccessibleName(QString());
    nameBlock->addWidget(caption);
    m_name = new RoundedLineEdit(this);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setFont(appBody(this));
    nameBlock->addWidget(m_name);
    nameBlock->addStretch(1);
    iconAndName->addLayout(nameBlock, 1);
    body->addLayout(iconAndName);
    // One way only: as refresh() leaves the field alone, typing is not disturbed by the updates it
    // may cause.
    connect(m_name, &QLineEdit::textChanged, m_model, &CreateWyrleModel::setName);

    auto *typeBlock = new QVBoxLayout;
    typeBlock->setSpacing(8);
    m_type = new SegmentedPicker(QStringLiteral("Type"),
        {{QStringLiteral("Personal"), json::rawValue(WyrleType::personal)},
            {QStringLiteral("Shared"), json::rawValue(WyrleType::shared)}},
        this);
    typeBlock->addWidget(m_type);
    m_typeDescription = screenLabel(QString(), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, this);
    typeBlock->addWidget(m_typeDescription);
    body->addLayout(typeBlock);
    // The picker deals in raw strings, the same ones refresh() passes to setValue(). A string that
    // matches no type counts as personal.
    connect(m_type, &SegmentedPicker::picked, m_model, [this](const QString &type) {
        m_model->setWyrleType(json::fromRawValue<WyrleType>(type).value_or(WyrleType::personal));
    });

    m_error = screenLabel(QString(), appFootnote(this), StoneColor::error, Qt::AlignLeft, this);
    m_error->setObjectName(QStringLiteral("create-wyrle-error"));
    body->addWidget(m_error);

    QHBoxLayout *buttons = addSheetButtonBar(*sheet, *this);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), buttons->parentWidget());
    // A push button in a dialog is auto-default and would take over Return while focused; with
    // this off, Return stays with Create.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CreateWyrleSheet::reject);
    buttons->addWidget(m_cancel);
    m_progress = new SmallSpinner(buttons->parentWidget());
    m_progress->setAccessibleName(QStringLiteral("Creating"));
    buttons->addWidget(m_progress);
    m_create = new PrimaryButton(QStringLiteral("Create"), 6, buttons->parentWidget());
    m_create->setDefault(true);
    connect(m_create, &QPushButton::clicked, m_model, &CreateWyrleModel::create);
    buttons->addWidget(m_create);

    connect(m_model, &CreateWyrleModel::changed, this, &CreateWyrleSheet::refresh);
    // Accepting ends the dialog without going through the check in reject().
    connect(m_model, &CreateWyrleModel::dismissRequested, this, &QDialog::accept);
    // Fills the controls from the model's initial state, without waiting for a first change.
    refresh();
}

// Brings the controls in line with the model and can run any number of times. While creating, the
// inputs and Cancel are disabled, the spinner shows and the button reads "Creating…". Create
// follows canCreate() instead, so it can be disabled with no creation running.
void CreateWyrleSheet::refresh()
{
    const CreateWyrleModel &model = *m_model;
    const bool creating = model.isCreating();
    m_iconButton->setIcon(model.symbol(), model.tint());
    m_type->setValue(json::rawValue(model.wyrleType()));
    m_typeDescription->setText(model.typeDescription());
    m_error->setText(model.errorMessage().value_or(QString()));
    // Hidden rather than left blank when there is no error, so the line takes no height or spacing
    // in the body.
    m_error->setVisible(model.errorMessage().has_value());
    for (QWidget *control : {static_cast<QWidget *>(m_iconButton), static_cast<QWidget *>(m_name),
             static_cast<QWidget *>(m_type), static_cast<QWidget *>(m_cancel)})
        control->setEnabled(!creating);
    m_create->setEnabled(model.canCreate());
    m_create->setText(creating ? QStringLiteral("Creating…") : QStringLiteral("Create"));
    m_progress->setVisible(creating);
    // The popover writes straight to the model, so it must not stay open once a creation has
    // begun.
    if (creating && m_iconPicker)
        m_iconPicker->close();
}

// Does nothing while a popover is already open, so a second click cannot stack another on it, or
// while a creation runs.
void CreateWyrleSheet::openIconPicker()
{
    if (m_iconPicker || m_model->isCreating())
        return;
    // The picker reads and writes the model through these pairs, so a choice needs no copying back
    // when the popover closes, and closing it undoes nothing here.
    SymbolTintPicker::Fields fields{
        .symbol = {[this] { return m_model->symbol(); }, [this](const QString &symbol) { m_model->setSymbol(symbol); }},
        .tint = {[this] { return m_model->tint(); }, [this](const IconTint &tint) { m_model->setTint(tint); }},
        .suggestedSymbols = WyrleIconSuggestion::suggestedSymbols(),
    };
    m_iconPicker = new SymbolTintPopover(std::move(fields), this);
    m_iconPicker->setAttribute(Qt::WA_DeleteOnClose);
    m_iconPicker->showUnder(*m_iconButton);
}

void CreateWyrleSheet::showEvent(QShowEvent *event)
{
    // The base class handles the event first; then the name gets the focus, so that typing can
    // start at once.
    QDialog::showEvent(event);
    m_name->setFocus();
}

void CreateWyrleSheet::reject()
{
    // Escape and the window's close wait, like Cancel, while a creation runs.
    if (m_model->isCreating())
        return;
    QDialog::reject();
}

void CreateWyrleSheet::closeEvent(QCloseEvent *event)
{
    if (m_model->isCreating()) {
        // A close event starts out accepted, so returning without this would let the window close
        // and, with delete-on-close set, destroy the sheet during the creation.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Both accept() and reject() arrive here, which makes it the one place to tell the model. It is
// told before the base class hides the dialog and reports the result.
void CreateWyrleSheet::done(int result)
{
    m_model->closed();
    QDialog::done(result);
}

} // namespace quorell
