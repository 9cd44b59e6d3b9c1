#include "run/Progress.h"

#include <cstdio>

Progress::Progress(bool enabled, long long fileSize)
    : m_enabled(enabled), m_fileSize(fileSize), m_start(std::chrono::steady_clock::now()), m_last(m_start) {}

Progress::~Progress() { Clear(); }

void Progress::RecordDone(long long bases) {
    m_bases += bases;
    m_records++;
    if (!m_enabled) return;
    auto now = std::chrono::steady_clock::now();
    if (now - m_last < std::chrono::milliseconds(250)) return;
    m_last = now;
    Draw();
}

void Progress::Draw() {
    double seconds = std::chrono::duration<double>(m_last - m_start).count();
    double mbps = seconds > 0 ? m_bases / 1e6 / seconds : 0;
    char left[32] = "?";
    if (m_fileSize > 0 && m_offset > 0 && seconds > 0) {
        double rest = seconds * (static_cast<double>(m_fileSize) / m_offset - 1);
        if (rest < 0) rest = 0;
        long r = static_cast<long>(rest + 0.5);
        snprintf(left, sizeof left, "%ld:%02ld:%02ld", r / 3600, r / 60 % 60, r % 60);
    }
    double percent = m_fileSize > 0 ? 100.0 * m_offset / m_fileSize : 0;
    if (percent > 100) percent = 100;
    fprintf(stderr, "\r\033[KFerolith: %.1f of %.1f MB read (%.0f%%), %.2f Mb/s, %lld records done, %s left",
            m_offset / 1e6, m_fileSize / 1e6, percent, mbps, m_records, left);
    fflush(stderr);
    m_drawn = true;
}

void Progress::Clear() {
    if (!m_drawn) return;
    fprintf(stderr, "\r\033[K");
    fflush(stderr);
    m_drawn = false;
}
