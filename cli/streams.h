#pragma once

#include "batch/batch.h"
#include "batch/outputfile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the program writes: standard output and error, and the CSV steps file.
namespace quorvel::cli {

// Standard output through a buffer of our own; the first failed write (a full disk, a closed
// pipe) is kept and ends the run.
class FileSink final : public batch::OutputSink {
public:
    explicit FileSink(int fd)
        : m_fd(fd) {}

    bool write(std::string_view text) override;
    bool flush() override;
    std::string failure() const override { return m_failure; }

private:
    static constexpr std::size_t holdBytes = std::size_t{1} << 16;
    int m_fd;
    std::string m_held;
    std::string m_failure;
};

// The CSV steps file, written as OutputFile writes; an existing file is replaced only when it is
// a steps file itself (or empty), so a file meant as input is never turned into steps.
class StepsFile final : public batch::OutputSink {
public:
    StepsFile(const std::string& path, std::vector<batch::FileIdentity> inputs);

    bool write(std::string_view text) override { return m_sink && m_sink->write(text); }
    bool flush() override { return m_sink && m_sink->flush(); }
    std::string failure() const override;

    // Puts the file in its place; false, with the failure, when that or a last write fails.
    bool finish() { return flush() && m_file.publish(); }

private:
    batch::OutputFile m_file;
    std::optional<FileSink> m_sink;
};

// The input as a file that no output may replace; nothing for a terminal or a pipe.
std::vector<batch::FileIdentity> inputIdentity(int fd);

// The input as nothing may be written into: a file, or a pipe the steps would be read back from
// without end. A terminal or a device is no store of the user's.
std::vector<batch::FileIdentity> inputStore(int fd);

// True when `path` names the file or pipe open as `fd`.
bool sameFile(int fd, const std::string& path);

// One line to standard error, unbuffered.
void printError(const std::string& line);

// Text for standard output in one piece, with a failed write said and given its exit status.
int printText(const std::string& text);

// The exit status of a run that could not be done at all.
inline constexpr int unreadable = 2;

} // namespace quorvel::cli
