#pragma once

#include "models/memory/SavedDocument.h"
#include "ui/design/ShowingRelay.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorell {

class SaveToMemoryModel;
class SettingsFormSection;
class SmallSpinner;

// "Save to Memory": previews one Notion page or Drive file for a wyrle and
// saves a copy of its text into the wyrle's memory. `dismiss` returns to
// the page that pushed it, after Cancel or a save.
class SaveToMemoryView final : public QWidget
{
    Q_OBJECT

public:
    SaveToMemoryView(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
        std::function<void()> dismiss, QWidget *parent = nullptr);
    ~SaveToMemoryView() override;

    SaveToMemoryModel &model() const { return *m_model; }

private:
    void sync();

    SaveToMemoryModel *m_model;
    QPushButton *m_save;
    QCheckBox *m_includeSubpages = nullptr;
    SettingsFormSection *m_previewSection;
    QLabel *m_title;
    QLabel *m_memories;
    SettingsFormSection *m_saveErrorSection;
    SettingsFormSection *m_loadErrorSection;
    QLabel *m_loadError;
    SmallSpinner *m_spinner;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
