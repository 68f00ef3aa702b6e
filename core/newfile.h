// Writing a file that must not replace another: a reading kept from a device
// is written once, under a name that nothing held before.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varnok {

enum class NewFileResult { Written, Exists, Failed };

// Writes `bytes` as the new file `file`, never over one that exists: they go
// to a hidden file beside it (".vk" and six random characters), are flushed
// to disk, and are then linked under the name, which fails when the name is
// taken. Where the file system has no links, the file is made with O_EXCL
// and written in place, and removed again when the writing fails. No failure
// leaves a file under the name; `why` gives the system's reason of one.
NewFileResult WriteNewFile(const std::filesystem::path &file, std::string_view bytes,
                           std::string *why = nullptr);

} // namespace varnok
