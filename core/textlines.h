// The lines of a text read one at a time, whatever ends them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace varnok {

// The lines of a text: each ends at CR LF, LF or CR (or at the end of the
// text); counted from 1. The text must outlive the reader.
class TextLines {
  public:
    explicit TextLines(std::string_view text) : rest_(text) {}

    bool Next() {
        if (rest_.empty()) return false;
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != '\r')
            ++end;
        text_ = rest_.substr(0, end);
        if (end + 1 < rest_.size() && rest_[end] == '\r' && rest_[end + 1] == '\n') ++end;
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        ++number_;
        return true;
    }
    std::string_view Text() const { return text_; }
    std::size_t Number() const { return number_; }

  private:
    std::string_view rest_;
    std::string_view text_;
    std::size_t number_ = 0;
};

} // namespace varnok
