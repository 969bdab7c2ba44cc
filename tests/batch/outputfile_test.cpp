#include "batch/outputfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvel::batch {
namespace {

namespace fs = std::filesystem;

class OutputFileTargets : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-output-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file(const char* name, const std::string& bytes) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const std::string& path) {
        std::string bytes;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[256];
        for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return bytes;
    }
    static FileIdentity identity(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const std::optional<FileIdentity> id = identityOf(fd);
        ::close(fd);
        return id.value_or(FileIdentity{});
    }
    // Writes `bytes` to `path` as a program writes its output; the failure, empty when it was written.
    static std::string write(const std::string& path, const OutputRules& rules, const std::string& bytes = "new\n") {
        OutputFile out(path, rules);
        if (!out.failure().empty()) {
            return out.failure();
        }
        if (::write(out.fd(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            return "short write";
        }
        return out.publish() ? std::string() : out.failure();
    }

    fs::path m_dir;
};

// A file being read is never the output, whether named as it is or through a link; the user's bytes stay.
TEST_F(OutputFileTargets, InputIsRefusedByNameAndThroughALink) {
    const std::string input = file("staff.csv", "name,salary\nA,100\n");
    const OutputRules rules{{identity(input)}, {}, {}};
    const std::string link = (m_dir / "link.csv").string();
    fs::create_symlink(input, link);
    EXPECT_EQ(write(input, rules), "it is the input");
    EXPECT_EQ(write(link, rules), "it is the input");
    EXPECT_EQ(read(input), "name,salary\nA,100\n");
    // Another file beside it is written, and the input still left alone.
    const std::string other = file("results.csv", "old\n");
    EXPECT_EQ(write(other, rules), "");
    EXPECT_EQ(read(other), "new\n");
    EXPECT_EQ(read(input), "name,salary\nA,100\n");
}

// A read-only file is refused even for root, who could replace it; its bytes stay.
TEST_F(OutputFileTargets, ReadOnlyFileIsRefused) {
    const std::string kept = file("kept.pdf", "the user's\n");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(write(kept, {}), "it is read-only");
    EXPECT_EQ(read(kept), "the user's\n");
}

// A FIFO is written in place: the reader at its other end gets the bytes, and it stays a FIFO.
TEST_F(OutputFileTargets, FifoIsWrittenInPlace) {
    const std::string fifo = (m_dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened without waiting for a writer, so a refused write leaves nothing hanging.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write(fifo, {}, "through the pipe\n"), "");
    char received[64] = {};
    const ssize_t got = ::read(reader, received, sizeof received - 1);
    ::close(reader);
    EXPECT_EQ(std::string(received, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
} // namespace quorvel::batch
