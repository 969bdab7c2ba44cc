#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorvel::batch {

// Which file a descriptor or a path is, however it was named (a link, standard input).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(int fd);

// What a file the program writes must respect besides its permissions.
struct OutputRules {
    // Files being read: never written, whatever name the output gives them.
    std::vector<FileIdentity> inputs;
    // For an existing regular file, open for reading: empty when it may be replaced, else why not
    // ("is not a steps file of quorvel-calc"). Not asked when none is given.
    std::function<std::string(int fd)> mayReplace;
    // Asked just before the finished file is put in place; false leaves everything as it was (the
    // program that asked for it has gone).
    std::function<bool()> mayPublish;
};

// A file the user named as an output. A regular file (new or existing) is written under a
// temporary name beside it, "NAME.quorvel-unfinished.XXXXXX" (NAME cut short where the whole would
// be too long for a name), and renamed over NAME only when
// complete; the temporary is removed on failure and on SIGINT, SIGTERM, SIGHUP and SIGQUIT, and its
// name tells a leftover from a killed run apart. A FIFO or a character device is written in place.
// Refused, with nothing touched: a folder, a block device or socket, an input, a file the user may
// not write or does not own, and what `rules.mayReplace` refuses.
class OutputFile final {
public:
    explicit OutputFile(std::string path, OutputRules rules = {});
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // The descriptor to write to; -1 when the file was refused or could not be made.
    int fd() const { return m_fd; }
    // Why the file is refused or failed, in words after "cannot write PATH: "; empty while all is well.
    const std::string& failure() const { return m_failure; }

    // Closes the file and puts it in place; false, with the failure, when that fails or is refused.
    bool publish();
    // Gives up: the temporary is removed and the named file left as it was.
    void discard();

private:
    // The temporary beside the target, with the replaced file's mode and (when there is one) group.
    void openTemporary(mode_t mode, std::optional<gid_t> group);

    std::string m_path;
    OutputRules m_rules;
    std::string m_target;    // what is replaced: the file a link names
    std::string m_temporary; // until the file is in place
    int m_slot = -1;         // the temporary's place in the list the signal handler removes
    int m_fd = -1;
    std::string m_failure;
};

} // namespace quorvel::batch
