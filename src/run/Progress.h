// Progress: the progress line on standard error while a run goes on, shown
// only when standard error is a terminal: bytes read of the input file's
// size, Mb/s, records done and the time left, redrawn at most four times a
// second and cleared at the end.
#ifndef FEROLITH_RUN_PROGRESS_H
#define FEROLITH_RUN_PROGRESS_H

#include <chrono>
#include <string>

class Progress {
public:
    // enabled: draw at all (standard error is a terminal, no --quiet).
    Progress(bool enabled, long long fileSize);
    ~Progress();  // clears the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Read(long long fileOffset) { m_offset = fileOffset; }
    void RecordDone(long long bases);
    void Clear();

private:
    void Draw();
    bool m_enabled;
    bool m_drawn = false;
    long long m_fileSize;
    long long m_offset = 0;
    long long m_bases = 0;
    long long m_records = 0;
    std::chrono::steady_clock::time_point m_start, m_last;
};

#endif
