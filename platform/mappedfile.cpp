// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mappedfile.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define QUORVEL_MAPS_FILES
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel {

MappedFile::MappedFile(int fd, const std::uint8_t* data, std::size_t size, int slot)
    : m_fd(fd)
    , m_data(data)
    , m_size(size)
    , m_slot(slot)
    , m_modified {}
{
}

#ifdef QUORVEL_MAPS_FILES
namespace {

// The live mappings, for the SIGBUS handler: a fixed table of atomics, since a
// handler may neither lock nor allocate. A program maps a few font files at once.
struct Mapping {
    std::atomic<std::uintptr_t> begin { 0 };
    std::atomic<std::uintptr_t> end { 0 }; // page-aligned
    std::atomic<bool> cut { false };
};
std::array<Mapping, 16> g_mappings;
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous { };
std::once_flag g_installed;

// A read past the end of a file cut under its mapping: the pages from the
// faulting one to the mapping's end become zero pages, and the read is
// retried. A fault anywhere else is handed to the action there was before.
void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Mapping& m : g_mappings) {
        const std::uintptr_t begin = m.begin.load(), end = m.end.load();
        if (begin == 0 || at < begin || at >= end)
            continue;
        const std::uintptr_t page = at & ~(g_pageSize - 1);
        void* p = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (p != MAP_FAILED) {
            m.cut.store(true);
            return;
        }
    }
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The default action, once this handler returns and the signal is unblocked.
    ::sigaction(SIGBUS, &g_previous, nullptr);
    ::raise(signal);
}

void installHandler()
{
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action { };
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path& path, std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st { };
    int slot = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == bytes) {
        std::call_once(g_installed, installHandler);
        for (std::size_t i = 0; i < g_mappings.size() && slot < 0; ++i) {
            std::uintptr_t none = 0;
            // Claimed with a non-zero begin that no address can fall in.
            if (g_mappings[i].begin.compare_exchange_strong(none, 1))
                slot = static_cast<int>(i);
        }
    }
    if (slot < 0) {
        ::close(fd);
        return nullptr;
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        g_mappings[static_cast<std::size_t>(slot)].begin.store(0);
        ::close(fd);
        return nullptr;
    }
    Mapping& m = g_mappings[static_cast<std::size_t>(slot)];
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    m.cut.store(false);
    m.end.store(begin + ((bytes + g_pageSize - 1) & ~(g_pageSize - 1)));
    m.begin.store(begin);
    auto file
        = std::unique_ptr<MappedFile>(new MappedFile(fd, static_cast<const std::uint8_t*>(p), bytes, slot));
    file->m_modified[0] = st.st_mtim.tv_sec;
    file->m_modified[1] = st.st_mtim.tv_nsec;
    return file;
}

MappedFile::~MappedFile()
{
    Mapping& m = g_mappings[static_cast<std::size_t>(m_slot)];
    m.begin.store(1); // out of the handler's reach before the pages go
    ::munmap(const_cast<std::uint8_t*>(m_data), m.end.load() - reinterpret_cast<std::uintptr_t>(m_data));
    m.end.store(0);
    m.begin.store(0);
    ::close(m_fd);
}

bool MappedFile::changed() const
{
    if (g_mappings[static_cast<std::size_t>(m_slot)].cut.load())
        return true;
    struct stat st { };
    return ::fstat(m_fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != m_size
        || st.st_mtim.tv_sec != m_modified[0] || st.st_mtim.tv_nsec != m_modified[1];
}

#else

// Elsewhere the file is read into memory instead.
std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path&, std::size_t)
{
    return nullptr;
}
MappedFile::~MappedFile() = default;
bool MappedFile::changed() const
{
    return false;
}
#endif

} // namespace quorvel
