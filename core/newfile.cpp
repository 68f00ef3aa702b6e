/*
 * Creates a file holding the given bytes only when no file of that name exists, with the whole
 * content on disk before the name appears. WriteNewFile writes and flushes a temporary file in the
 * same folder, then hard-links it to the target name, which fails rather than replace an existing
 * name. The temporary name is then removed and the folder flushed. Where the file system refuses
 * the link, WriteExclusive creates the target with O_EXCL and writes in place instead.
 */
#include "core/newfile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace varnok {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is retried.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

NewFileResult Failed(int error, std::string *why) {
    if (why) *why = std::generic_category().message(error);
    return NewFileResult::Failed;
}

void SyncFolder(const std::string &dir) {
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
}

// Where the folder has no links: made with O_EXCL and written in place.
NewFileResult WriteExclusive(const std::filesystem::path &file, std::string_view bytes,
                             std::string *why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // EEXIST here means the name exists, so it is reported as Exists rather than as a failure.
    if (fd < 0) return errno == EEXIST ? NewFileResult::Exists : Failed(errno, why);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(file.c_str());
        return Failed(error, why);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(file.c_str());
        return Failed(error, why);
    }
    return NewFileResult::Written;
}

} // namespace

NewFileResult WriteNewFile(const std::filesystem::path &file, std::string_view bytes,
                           std::string *why) {
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    struct stat st {};
    // lstat also finds a link that points nowhere, so such a name counts as taken.
    if (::lstat(file.c_str(), &st) == 0) return NewFileResult::Exists;
    std::string temp = (dir / ".vk").string() + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failed(errno, why);
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Failed(error, why);
    };
    // The mask can only be read by setting it, so it is put back at once; mkstemp made the file
    // 0600, and fchmod gives it the mode a plain 0666 create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
    if (!WriteAll(fd, bytes)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    // link() never replaces a name: the one atomic "create if absent" for a
    // file already whole.
    if (::link(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        if (error == EEXIST) return NewFileResult::Exists;
        // These codes mean the folder cannot hold hard links, so the file is made the other way.
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV)
            return WriteExclusive(file, bytes, why);
        return Failed(error, why);
    }
    ::unlink(temp.c_str());
    SyncFolder(dir.string());
    return NewFileResult::Written;
}

} // namespace varnok
