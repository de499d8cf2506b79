// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/previewjob.h"

namespace quorvel {

// Compares two export requests, texts first, so sameChoices runs only when those match.
bool sameRequest(const ExportRequest& a, const ExportRequest& b)
{
    return a.text == b.text && sameChoices(a.choices, b.choices);
}

} // namespace quorvel
