// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/job/decodedpictures.h"

#include <span>

namespace quorvel::job {

std::size_t DecodedPictures::Entry::held() const
{
    return bytes.size() + read->picture.grey.size();
}

std::shared_ptr<const picture::FileRead> DecodedPictures::decode(const std::string& file, std::string bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->file == file && it->bytes == bytes) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->read;
            }
    }
    // Decoded outside the lock: a long decode does not hold up another
    // thread's look at what is kept.
    auto read = std::make_shared<const picture::FileRead>(
        picture::readPicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    keep({ file, std::move(bytes), read });
    return read;
}

void DecodedPictures::keep(Entry entry)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&entry](const Entry& e) { return e.file == entry.file; });
    m_entries.push_front(std::move(entry));
    std::size_t held = 0;
    auto it = m_entries.begin();
    for (std::size_t n = 0; it != m_entries.end(); ++it, ++n) {
        held += it->held();
        if (n > 0 && (n >= m_files || held > m_bytes))
            break;
    }
    m_entries.erase(it, m_entries.end());
}

} // namespace quorvel::job
