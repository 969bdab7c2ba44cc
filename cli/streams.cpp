/*
 * Writes output through file descriptors and tells which files are the same. FileSink gathers text
 * and writes it in large pieces; StepsFile puts such a sink over an OutputFile, and printText uses
 * one for standard output. Files are compared by device and inode, so another path or a link to
 * the same file is recognised.
 */
#include "cli/streams.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvel::cli {
namespace {

// Gives the reason to refuse the file, or an empty string to accept it. A file shorter than the
// header leaves zero bytes at the end of `start`, so it does not match.
std::string isStepsFile(int fd) {
    std::string start(batch::csvStepsHeader.size(), '\0');
    const ssize_t count = ::read(fd, start.data(), start.size());
    return count <= 0 || start == batch::csvStepsHeader ? std::string()
                                                        : std::string("it is not a steps file of quorvel-calc");
}

} // namespace

// With 60000 bytes held and 10000 arriving, the 65536 limit would be passed, so the 60000 are
// written first and the 10000 held. One text above the limit is held whole.
bool FileSink::write(std::string_view text) {
    if (m_held.size() + text.size() > holdBytes && !flush()) {
        return false;
    }
    m_held += text;
    return m_failure.empty();
}

bool FileSink::flush() {
    std::size_t done = 0;
    // A write may take only part of the text, so the loop goes on from `done`; an interrupted call
    // is tried again.
    while (m_failure.empty() && done < m_held.size()) {
        const ssize_t count = ::write(m_fd, m_held.data() + done, m_held.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EINTR) {
            m_failure = std::strerror(errno);
        } else if (count == 0) {
            m_failure = "nothing could be written";
        }
    }
    m_held.clear();
    return m_failure.empty();
}

StepsFile::StepsFile(const std::string& path, std::vector<batch::FileIdentity> inputs)
    : m_file(path, batch::OutputRules{std::move(inputs), isStepsFile, {}}) {
    // If the file did not open there is no sink: write and flush then return false, and failure()
    // gives the file's own reason.
    if (m_file.fd() >= 0) {
        m_sink.emplace(m_file.fd());
    }
}

std::string StepsFile::failure() const {
    return !m_file.failure().empty() ? m_file.failure() : m_sink ? m_sink->failure() : std::string();
}

std::vector<batch::FileIdentity> inputIdentity(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return {batch::FileIdentity{status.st_dev, status.st_ino}};
}

std::vector<batch::FileIdentity> inputStore(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return {};
    }
    return {batch::FileIdentity{status.st_dev, status.st_ino}};
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && !S_ISCHR(named.st_mode) &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void printError(const std::string& line) {
    std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (count <= 0 && errno != EINTR) {
            return; // nowhere left to say it
        }
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
}

int printText(const std::string& text) {
    FileSink sink(STDOUT_FILENO);
    if (!sink.write(text) || !sink.flush()) {
        printError("quorvel-calc: cannot write the output: " + sink.failure());
        return unreadable;
    }
    return 0;
}

} // namespace quorvel::cli
