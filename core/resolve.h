// File names as VARNOK's users expect them: a bare name is taken in the
// current directory, and names are compared without regard to case even on
// file systems that tell "Last.dat" from "LAST.DAT". Every file operation of
// the program goes through ResolveName.
#pragma once

#include <filesystem>
#include <string_view>

namespace varnok {

// The path that `name` stands for: relative names are taken in `dir` (the
// current directory when `dir` is empty). When no file has exactly that name
// but one in the same directory differs from it only in ASCII case, that
// file's path is returned, so reading finds it and writing replaces it.
std::filesystem::path ResolveName(std::string_view name, const std::filesystem::path &dir = {});

// ASCII case-insensitive equality of two names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace varnok
