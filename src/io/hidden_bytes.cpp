#include "io/hidden_bytes.h"

#include <array>

namespace zel {

namespace {

constexpr std::array<char, 3> byte_order_mark = {'\xef', '\xbb', '\xbf'};

void close_line(HiddenBytes& hidden) {
  if (hidden.in_cut && hidden.cut.column < hidden.column) {
    if (hidden.cut_lines.size() < kept_cut_lines) {
      hidden.cut_lines.push_back(hidden.cut);
    } else {
      ++hidden.more_cut_lines;
    }
  }
  hidden.in_cut = false;
  hidden.cut = CutLine{};
}

}  // namespace

void note_bytes(HiddenBytes& hidden, std::string_view bytes) {
  // The mark may come split over reads; byte_order_mark says whether all its bytes so far do.
  const std::uint64_t start = hidden.bytes_seen;
  for (std::size_t k = 0; k < bytes.size() && start + k < byte_order_mark.size(); ++k) {
    hidden.byte_order_mark =
        (start + k == 0 || hidden.byte_order_mark) && bytes[k] == byte_order_mark[start + k];
  }
  hidden.bytes_seen += bytes.size();
  for (const char byte : bytes) {
    if (byte == '\n') {
      close_line(hidden);
      ++hidden.line;
      hidden.column = 0;
      continue;
    }
    ++hidden.column;
    if (!hidden.in_cut) {
      if (byte == '\r') {
        hidden.in_cut = true;
        hidden.cut.line = hidden.line;
        hidden.cut.column = hidden.column;
      }
    } else if (hidden.cut.rest.size() < kept_hidden_bytes) {
      hidden.cut.rest += byte;
    } else {
      hidden.cut.rest_cut = true;
    }
  }
}

void end_noting(HiddenBytes& hidden) {
  // Fewer than three bytes in all cannot hold the whole mark.
  if (hidden.bytes_seen < byte_order_mark.size()) hidden.byte_order_mark = false;
  close_line(hidden);
}

}  // namespace zel
