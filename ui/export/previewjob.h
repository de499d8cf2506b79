// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/export/exportjob.h"
#include "ui/export/latestjob.h"

namespace quorvel {

// True when two requests ask for the same output of the same text.
bool sameRequest(const ExportRequest& a, const ExportRequest& b);

// The export dialog's preview: the export job on a worker thread, its font
// opened afresh there (the window's is shared read-only).
class PreviewJob : public LatestJob<ExportRequest, ExportResult> {
public:
    PreviewJob(Current current, Done done)
        : LatestJob(std::move(current), sameRequest, runExport, std::move(done))
    {
    }
};

} // namespace quorvel
