// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/previewjob.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace quorvel {

bool sameRequest(const ExportRequest& a, const ExportRequest& b)
{
    return a.text == b.text && sameChoices(a.choices, b.choices);
}

PreviewJob::PreviewJob(Current current, Done done, QObject* parent)
    : QObject(parent)
    , m_current(std::move(current))
    , m_done(std::move(done))
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PreviewJob::finished);
}

PreviewJob::~PreviewJob()
{
    if (m_running)
        m_watcher.waitForFinished();
}

void PreviewJob::start()
{
    if (m_running) {
        m_stale = true;
        return;
    }
    m_request = m_current();
    m_stale = false;
    m_running = true;
    // The job runs on the program's pool; its request is its own copy, its
    // font opened afresh (the window's is shared read-only).
    auto promise = std::make_shared<QPromise<ExportResult>>();
    m_watcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, request = m_request] {
        promise->addResult(runExport(request));
        promise->finish();
    });
}

void PreviewJob::finished()
{
    // A job finishNow has taken is not reported again.
    if (!m_running)
        return;
    m_running = false;
    ExportResult result = m_watcher.future().takeResult();
    if (m_stale || !sameRequest(m_request, m_current()))
        start();
    else
        m_done(std::move(result), m_request);
}

std::optional<ExportResult> PreviewJob::finishNow(const ExportRequest& request)
{
    if (!m_running)
        return std::nullopt;
    m_watcher.waitForFinished();
    m_running = false;
    ExportResult result = m_watcher.future().takeResult();
    if (m_stale || !sameRequest(m_request, request))
        return std::nullopt;
    return result;
}

} // namespace quorvel
