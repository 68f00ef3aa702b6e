/*
 * Turns a typed name into a path. A relative name is joined to a directory, and when nothing
 * exists at that path the parent directory is searched for an entry that differs only in ASCII
 * case. File-system errors are not reported; the path as built is returned.
 */
#include "core/resolve.h"

#include <system_error>

namespace varnok {

namespace fs = std::filesystem;

namespace {
char Lower(char c) {
    // Only ASCII letters are folded; every other byte, UTF-8 bytes included, must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

fs::path ResolveName(std::string_view name, const fs::path &dir) {
    fs::path path(name);
    if (path.is_relative()) {
        std::error_code ec;
        path = (dir.empty() ? fs::current_path(ec) : dir) / path;
    }
    std::error_code ec;
    // Any entry that exists, a dangling link included because symlink_status is used, any status
    // error, and a path with no filename part are all returned unchanged.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found || !path.has_filename())
        return path;
    const std::string wanted = path.filename().string();
    fs::directory_iterator it(path.parent_path(), ec), end;
    // When several entries match, the first one in directory order wins; an unreadable directory
    // ends the search.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (SameNameIgnoringCase(candidate, wanted)) return it->path();
    }
    return path;
}

} // namespace varnok
