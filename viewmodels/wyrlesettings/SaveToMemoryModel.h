#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/memory/SavedDocument.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Behind "Save to Memory": previews one document for a wyrle (again at each
// change of the include-pages choice; only the newest preview shows) and
// saves it with the count the person saw. A save that the backend refuses
// because the document changed since its preview shows the fresh preview
// with the server's words. Once its account is gone, an answer changes
// nothing and a save tells the app nothing.
class SaveToMemoryModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { source, preview, loadError, saveError, isSaving };
    Q_ENUM(Field)

    SaveToMemoryModel(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
        std::function<void()> dismiss, QObject *parent = nullptr);
    ~SaveToMemoryModel() override;

    const SavedDocumentSource &source() const { return m_source; }
    const std::optional<SavedDocumentPreview> &preview() const { return m_preview; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::optional<QString> &saveError() const { return m_saveError; }
    bool isSaving() const { return m_isSaving; }
    bool canSave() const { return m_preview && !m_isSaving; }
    bool isNotion() const;
    // "Page" for Notion, "Document" otherwise.
    QString documentWord() const;
    // The preview's footer lines, the save's failure left out.
    QStringList previewNotes() const;

    // The page appeared: previews once.
    void shown();
    // The page went: the preview in flight is dropped.
    void hidden();
    void setIncludeSubpages(bool include);
    void retry();
    void cancel();
    void save();

Q_SIGNALS:
    void changed(SaveToMemoryModel::Field field);

private:
    void restartLoad();
    // Whether its result (a preview or a failure) was applied.
    QCoro::Task<bool> load(CancellationToken token);
    static QCoro::Task<void> performSave(QPointer<SaveToMemoryModel> self, QString wyrleId, SavedDocumentSource source,
        qint64 expectedMemories, std::optional<QString> userId, SavedDocumentsServices services);
    QCoro::Task<void> finishConflict(QString message);
    void failSave(const QString &text);

    QString m_wyrleId;
    SavedDocumentSource m_source;
    SavedDocumentsServices m_services;
    std::function<void()> m_dismiss;
    // Who the page was opened for.
    std::optional<QString> m_userId;
    std::optional<SavedDocumentPreview> m_preview;
    std::optional<QString> m_loadError;
    std::optional<QString> m_saveError;
    bool m_isSaving = false;
    quint64 m_generation = 0;
    TaskHandle m_load;
    FieldNotifier<SaveToMemoryModel, Field> m_notifier{*this, &SaveToMemoryModel::changed};
};

} // namespace quorell
