#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

namespace quorell {

// What every resource chooser shares: its list is loaded when the page
// shows and again by "Try Again"; a failed load sets a flag and keeps what
// was listed before; the error itself is never shown. A load runs until it
// ends or the page cancels it. Main thread only.
class ResourceChooserModel : public QObject
{
    Q_OBJECT

public:
    enum class Field { list, loadFailed, chosen, filter };
    Q_ENUM(Field)

    ~ResourceChooserModel() override;

    // A list arrived (even an empty one): the rows show and Done may answer.
    virtual bool isLoaded() const = 0;
    // The last load failed, and no load runs since.
    bool loadFailed() const { return m_loadFailed; }

    // Clears the failure at once and fetches the list.
    void load();
    // Ends the running load without a word; the page went.
    void cancel();
    // The running (or last) load, for a test waiting on its end.
    const TaskHandle &loading() const { return m_load; }

Q_SIGNALS:
    void changed(ResourceChooserModel::Field field);

protected:
    explicit ResourceChooserModel(QObject *parent);

    // Fetches the list and keeps it, telling Field::list; throws on failure.
    // It awaits through guarded(this, ...): the model may go meanwhile.
    virtual QCoro::Task<void> fetchList(CancellationToken token) = 0;

    FieldNotifier<ResourceChooserModel, Field> m_notifier{*this, &ResourceChooserModel::changed};

private:
    QCoro::Task<void> runLoad(CancellationToken token);

    TaskHandle m_load;
    bool m_loadFailed = false;
};

} // namespace quorell
