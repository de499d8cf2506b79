// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/picturefile.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel::job {

// The pictures a front end decoded last, kept so that making the same files
// again with other choices (a preview redrawn as the user moves a slider)
// decodes none of them twice. A file's picture is taken from here only when
// the bytes read now are the very bytes decoded, so a file changed on disk
// is decoded afresh. Safe to share between threads.
class DecodedPictures {
public:
    // Keeps at most files files, and about bytes bytes of files and grey
    // values together; the newest is kept whatever its size.
    explicit DecodedPictures(std::size_t files = 4, std::size_t bytes = std::size_t { 192 } << 20)
        : m_files(files)
        , m_bytes(bytes)
    {
    }

    // The picture decoded from bytes, read from file: the kept one when
    // those bytes were decoded before, else decoded now and kept.
    std::shared_ptr<const picture::FileRead> decode(const std::string& file, std::string bytes);

private:
    struct Entry {
        std::string file;
        std::string bytes;
        std::shared_ptr<const picture::FileRead> read;
        std::size_t held() const;
    };
    void keep(Entry entry);

    const std::size_t m_files;
    const std::size_t m_bytes;
    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
};

} // namespace quorvel::job
