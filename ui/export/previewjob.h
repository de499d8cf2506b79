// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportjob.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <optional>

namespace quorvel {

// True when two requests ask for the same output of the same text.
bool sameRequest(const ExportRequest& a, const ExportRequest& b);

// The export dialog's preview, made on a worker thread: one job at a time,
// the newest request winning. A job asked for while one runs makes the
// running one's result stale: it is dropped when it ends, and the request
// as it then stands runs instead.
class PreviewJob : public QObject {
    Q_OBJECT

public:
    // The request as the dialog's controls stand.
    using Current = std::function<ExportRequest()>;
    // A job's result, made from the request given with it, which is still current.
    using Done = std::function<void(ExportResult result, const ExportRequest& request)>;

    PreviewJob(Current current, Done done, QObject* parent = nullptr);
    // Waits for the running job.
    ~PreviewJob() override;

    // Runs the current request now, or once the running job has ended.
    void start();
    // Waits for the running job and ends it: its result when it was made
    // from request and nothing newer was asked for, else nothing. Done is
    // not called for it.
    std::optional<ExportResult> finishNow(const ExportRequest& request);

private:
    void finished();

    Current m_current;
    Done m_done;
    QFutureWatcher<ExportResult> m_watcher;
    ExportRequest m_request; // of the running job
    bool m_running = false;
    bool m_stale = false;
};

} // namespace quorvel
