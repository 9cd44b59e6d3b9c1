// AtomicOutput: an output file that is written whole or not at all. Opening
// creates a temporary file beside the target (so an unwritable folder is
// found before any work is done); Commit checks every write, closes the
// file and renames it over the target; without Commit the temporary file
// is removed and an earlier target stays as it was. The name "-" means
// standard output, written as it goes and flushed at the end.
#ifndef FEROLITH_IO_ATOMICOUTPUT_H
#define FEROLITH_IO_ATOMICOUTPUT_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class AtomicOutput {
public:
    // path: the target, or "-" for standard output; option: the option that
    // named it (e.g. "--bed"), for messages. Throws std::runtime_error when
    // the target is not a regular file or its folder takes no new file.
    AtomicOutput(const std::string& path, const std::string& option);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void Write(const std::string& text);
    // printf-style formatting into the output.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Finishes the file: checks the writes, flushes, closes and renames the
    // temporary file over the target. Throws on any failure (the temporary
    // file is then removed).
    void Commit();

    const std::string& Path() const { return m_path; }
    bool IsStdout() const { return m_stdout; }

private:
    [[noreturn]] void Fail(int err);
    void RemoveTemp();

    std::string m_path;    // as the user gave it
    std::string m_option;
    std::string m_target;  // the file renamed over (a symbolic link's target)
    std::string m_temp;    // the temporary file, empty once gone
    FILE* m_file = nullptr;
    bool m_stdout = false;
    bool m_failed = false;  // a write failed; errno in m_errno
    int m_errno = 0;
};

// Refuses outputs that would collide: more than one option writing to
// standard output ("-"), or two options naming the same file. Each entry is
// an option and its value, e.g. {"--bed", "-"}; empty values are skipped.
void CheckOutputTargets(const std::vector<std::pair<std::string, std::string>>& outputs);

#endif
