#include "batch/outputfile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvel::batch {
namespace {

// The temporaries not yet in place, for the signal handler: fixed storage, since a handler may
// neither allocate nor lock.
constexpr std::size_t slotCount = 8;
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX]{};
};
std::array<Slot, slotCount> slots;

constexpr std::array<int, 4> cleanedSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaries(int signal) {
    for (Slot& slot : slots) {
        if (slot.ready.load(std::memory_order_acquire)) {
            ::unlink(slot.path);
        }
    }
    // Then end as the signal would have ended the program, so the caller sees how it ended.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : cleanedSignals) {
            struct sigaction current {};
            // A signal the caller chose to ignore (nohup) stays ignored.
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = removeTemporaries;
            ::sigemptyset(&action.sa_mask);
            for (const int other : cleanedSignals) {
                ::sigaddset(&action.sa_mask, other);
            }
            ::sigaction(signal, &action, nullptr);
        }
    });
}

// The cleaned signals held off while a temporary is made or put in place, so the handler never
// sees half of either.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        ::sigemptyset(&set);
        for (const int signal : cleanedSignals) {
            ::sigaddset(&set, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

private:
    sigset_t m_previous;
};

int takeSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool expected = false;
        if (slots[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].ready.store(true, std::memory_order_release);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void releaseSlot(int slot) {
    if (slot >= 0) {
        slots[static_cast<std::size_t>(slot)].ready.store(false, std::memory_order_release);
        slots[static_cast<std::size_t>(slot)].used.store(false, std::memory_order_release);
    }
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The temporary beside `target`, for mkostemp. A name as long as a name may be leaves no room for
// the suffix, so the name's start is kept as far as it fits, cut between whole characters.
std::string temporaryName(const std::string& target) {
    constexpr std::string_view suffix = ".quorvel-unfinished.XXXXXX";
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t nameLength = target.size() - nameStart;
    if (nameLength + suffix.size() > NAME_MAX) {
        nameLength = NAME_MAX - suffix.size();
        while (nameLength > 0 && (static_cast<unsigned char>(target[nameStart + nameLength]) & 0xc0) == 0x80) {
            --nameLength; // never half a UTF-8 character
        }
    }
    return target.substr(0, nameStart + nameLength) + std::string(suffix);
}

} // namespace

std::optional<FileIdentity> identityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

OutputFile::OutputFile(std::string path, OutputRules rules)
    : m_path(std::move(path))
    , m_rules(std::move(rules)) {
    if (m_path.empty()) {
        m_failure = "no file name";
        return;
    }
    struct stat status {};
    const bool exists = ::stat(m_path.c_str(), &status) == 0;
    if (!exists) {
        struct stat link {};
        if (errno != ENOENT) {
            m_failure = std::strerror(errno);
            return;
        }
        if (::lstat(m_path.c_str(), &link) == 0) {
            m_failure = "it is a link to a file that does not exist";
            return;
        }
    }
    mode_t mode = creationMode();
    m_target = m_path;
    if (exists) {
        if (S_ISDIR(status.st_mode)) {
            m_failure = "it is a folder";
            return;
        }
        const FileIdentity identity{status.st_dev, status.st_ino};
        if (std::find(m_rules.inputs.begin(), m_rules.inputs.end(), identity) != m_rules.inputs.end()) {
            m_failure = "it is the input";
            return;
        }
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
            // A pipe or a device is written as it is; a rename would put a file in its place.
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (m_fd < 0) {
                m_failure = std::strerror(errno);
            }
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            m_failure = "it is not a regular file";
            return;
        }
        // A rename would replace a file the user may not write, or hand another's file to the user.
        if (status.st_uid != ::geteuid()) {
            m_failure = "it belongs to another user";
            return;
        }
        if ((status.st_mode & S_IWUSR) == 0 || ::access(m_path.c_str(), W_OK) != 0) {
            m_failure = "it is read-only";
            return;
        }
        if (m_rules.mayReplace) {
            const int reading = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (reading < 0) {
                m_failure = std::strerror(errno);
                return;
            }
            m_failure = m_rules.mayReplace(reading);
            ::close(reading);
            if (!m_failure.empty()) {
                return;
            }
        }
        // Through a link the file it names is replaced, not the link.
        if (char* real = ::realpath(m_path.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
        mode = status.st_mode & 07777;
    }
    openTemporary(mode, exists ? std::optional<gid_t>(status.st_gid) : std::nullopt);
}

void OutputFile::openTemporary(mode_t mode, std::optional<gid_t> group) {
    installHandlers();
    {
        const SignalsHeld held;
        std::string temporary = temporaryName(m_target);
        m_fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (m_fd < 0) {
            m_failure = std::strerror(errno);
            return;
        }
        m_temporary = std::move(temporary);
        m_slot = takeSlot(m_temporary);
    }
    ::fchmod(m_fd, mode);
    if (group) {
        // The group is kept as well; a failure leaves the user's own group, as a new file has.
        [[maybe_unused]] const int kept = ::fchown(m_fd, static_cast<uid_t>(-1), *group);
    }
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        const SignalsHeld held;
        ::unlink(m_temporary.c_str());
        releaseSlot(m_slot);
        m_slot = -1;
        m_temporary.clear();
    }
}

bool OutputFile::publish() {
    if (m_fd < 0) {
        if (m_failure.empty()) {
            m_failure = "the file is closed";
        }
        return false;
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        m_failure = std::strerror(errno);
        discard();
        return false;
    }
    if (m_temporary.empty()) {
        return true; // written in place
    }
    const SignalsHeld held;
    if (m_rules.mayPublish && !m_rules.mayPublish()) {
        m_failure = "the program that asked for it has ended";
        discard();
        return false;
    }
    // Something other than a file put there meanwhile is not replaced either.
    struct stat status {};
    if (::lstat(m_target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        m_failure = "it is no longer a regular file";
        discard();
        return false;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_failure = std::strerror(errno);
        discard();
        return false;
    }
    releaseSlot(m_slot);
    m_slot = -1;
    m_temporary.clear();
    return true;
}

} // namespace quorvel::batch
