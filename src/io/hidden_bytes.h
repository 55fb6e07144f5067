// What a line read leaves out of the lines it gives, noted as the bytes come from the system:
// a byte-order mark at the start of the file, and the bytes after a carriage return within a
// line. Only the first lines of that kind are kept, and only the start of their hidden bytes,
// so a file of any size is noted in fixed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

inline constexpr std::size_t kept_cut_lines = 100;
inline constexpr std::size_t kept_hidden_bytes = 60;

// A carriage return followed by more of its line before the line feed.
struct CutLine {
  std::uint32_t line = 0;    // from 1
  std::uint64_t column = 0;  // of the carriage return, from 1
  std::string rest;          // the start of the bytes after it
  bool rest_cut = false;     // the line holds more than rest
};

struct HiddenBytes {
  bool byte_order_mark = false;
  std::vector<CutLine> cut_lines;    // the first kept_cut_lines
  std::uint64_t more_cut_lines = 0;  // past those

  // Where the bytes seen so far leave off.
  std::uint64_t bytes_seen = 0;
  std::uint32_t line = 1;
  std::uint64_t column = 0;  // of the last byte seen in the line
  bool in_cut = false;       // a carriage return came in this line
  CutLine cut;               // the one being noted while in_cut
};

// The next bytes of the file, as they are read.
void note_bytes(HiddenBytes& hidden, std::string_view bytes);
// After the last bytes: the file ends, or the reading stopped there.
void end_noting(HiddenBytes& hidden);

}  // namespace zel
