// Line input under short reads. The input is a 4-byte header and then the file's bytes:
//
//   byte 0     the buffer width, from widths[]
//   byte 1     the largest chunk, from chunk_limits[] (low 3 bits); bit 3 makes every chunk
//              that large
//   bytes 2-3  the seed of the chunk sizes
//
// A writer thread sends the bytes over a stream socket one chunk at a time, and sends the next
// only when the reader has taken all of the last, so a read never returns more than one chunk.
// The lines read must be those of a plain split of the whole bytes.

#include <linux/sockios.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "io/early_end.h"
#include "io/line_input.h"

namespace {

using zel_fuzz::require;

constexpr std::size_t header_size = 4;
// The tool's two widths and their neighbours, a width of one, and widths past the read-ahead.
constexpr std::array<std::size_t, 12> widths = {1,   2,    7,    27,    512,   513,
                                                514, 1024, 1025, 65536, 65537, 100000};
constexpr std::array<std::size_t, 8> chunk_limits = {1, 2, 3, 16, 255, 1024, 4096, 65536};
constexpr std::uint8_t fixed_chunk_bit = 0x08;
// Tiny chunks on a large input would spend the time in thread switches, not in the reader.
constexpr std::size_t most_chunks = 512;

bool is_padding(char c) {
  return c == '\0' || c == '\x1a';
}

// The lines as the whole bytes give them: split at line feeds, each line's text ended by its
// first carriage return and cut to the width; a run of padding that reaches the end is not data.
std::vector<std::string_view> split_lines(std::string_view bytes, std::size_t width) {
  while (!bytes.empty() && is_padding(bytes.back())) bytes.remove_suffix(1);
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t line_feed = bytes.find('\n');
    std::string_view line = bytes.substr(0, line_feed);
    bytes.remove_prefix(line_feed == std::string_view::npos ? bytes.size() : line_feed + 1);
    line = line.substr(0, line.find('\r'));
    lines.push_back(line.substr(0, width));
  }
  return lines;
}

// Equal once both are filled with blanks to the same width.
bool same_when_padded(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  return a.substr(0, b.size()) == b && a.find_first_not_of(' ', b.size()) == std::string_view::npos;
}

struct ChunkPlan {
  std::size_t limit;
  bool fixed;
  std::uint32_t state;

  std::size_t next() {
    if (fixed) return limit;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return 1 + state % limit;
  }
};

void send_chunks(int handle, std::string_view bytes, ChunkPlan plan, std::size_t least,
                 const std::atomic<bool>& reader_done) {
  while (!bytes.empty() && !reader_done) {
    const std::size_t size = std::min(std::max(plan.next(), least), bytes.size());
    const ssize_t sent = ::send(handle, bytes.data(), size, MSG_NOSIGNAL);
    if (sent <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
    int queued = 1;
    while (!reader_done && ::ioctl(handle, SIOCOUTQ, &queued) == 0 && queued > 0) {
      sched_yield();
    }
  }
  ::shutdown(handle, SHUT_WR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < header_size) return 0;

  const std::size_t width = widths[data[0] % widths.size()];
  const ChunkPlan plan{chunk_limits[data[1] & 0x07], (data[1] & fixed_chunk_bit) != 0,
                       (std::uint32_t{data[2]} << 8 | data[3]) + 1};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + header_size,
                               size - header_size);
  const std::vector<std::string_view> expected = split_lines(bytes, width);

  std::array<int, 2> ends{};
  require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) == 0, "socketpair");
  std::atomic<bool> reader_done = false;
  zel_fuzz::BackgroundJob& writer = zel_fuzz::BackgroundJob::instance();
  writer.start([&, handle = ends[1]] {
    send_chunks(handle, bytes, plan, bytes.size() / most_chunks + 1, reader_done);
  });

  auto file = std::make_unique<zel::InputFile>();
  zel::platform::OpenedFile opened;
  opened.handle = zel::platform::Handle{ends[0]};
  zel::attach_input(*file, opened, "socket");
  std::vector<char> line_buffer(width, '\xa5');  // never blank: stale bytes must not show

  std::size_t line_count = 0;
  try {
    while (const std::optional<std::string_view> line = zel::read_line(*file, line_buffer)) {
      require(line_count < expected.size(), "no more lines than the bytes hold");
      require(line->size() <= width, "a line is cut to the width");
      require(same_when_padded(*line, expected[line_count]), "each line as the bytes give it");
      ++line_count;
    }
  } catch (const zel::Failure&) {
    zel_fuzz::fail("a read of the socket failed");
  }
  require(line_count == expected.size(), "every line of the bytes is read");

  reader_done = true;
  writer.wait();
  ::close(ends[0]);
  ::close(ends[1]);
  return 0;
}
