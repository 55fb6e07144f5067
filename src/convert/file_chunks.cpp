#include "convert/file_chunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "convert/block_tallies.h"
#include "convert/record_bytes.h"

namespace zel::layout {

namespace {

// Of the processors this runs on: what one thread writes while others read what lies beside
// it is kept on lines of its own.
constexpr std::size_t cache_line_bytes = 64;

// Chunks converted or being converted before the first of them is written, for each thread:
// the others convert on while the system sets aside the thread whose chunk is next, which on a
// busy machine lasts several of its time slices. Memory is these chunks' rows.
constexpr std::size_t chunks_a_thread = 16;

// Bytes read past a chunk's end with the chunk, where its last line mostly ends.
constexpr std::size_t tail_bytes = 4096;

// Looks before a thread sleeps: a thread that sleeps costs the one that wakes it a call to the
// system, and on a virtual machine far more than a few looks.
constexpr int looks_before_sleeping = 64;

// A thread that waits for what another thread changes sleeps here, counted, so that the other
// wakes it only where it sleeps.
struct Sleep {
  std::mutex mutex;
  std::condition_variable woken;
  std::atomic<unsigned> sleepers{0};
};

template <typename Ready>
void wait_until(Sleep& sleep, const Ready& ready) {
  for (int look = 0; look < looks_before_sleeping; ++look) {
    if (ready()) return;
    std::this_thread::yield();
  }
  std::unique_lock lock(sleep.mutex);
  // Counted before the last look: a change made after it finds the count and wakes this one.
  sleep.sleepers.fetch_add(1);
  sleep.woken.wait(lock, ready);
  sleep.sleepers.fetch_sub(1);
}

// After the change that a sleeper waits for.
void wake(Sleep& sleep) {
  if (sleep.sleepers.load() == 0) return;
  const std::scoped_lock lock(sleep.mutex);
  sleep.woken.notify_all();
}

// A chunk's place: its rows and what its records told wait there to be written.
struct alignas(cache_line_bytes) Chunk {
  Sleep sleep;  // of the thread whose chunk waits for the place
  // The chunk the place may take next, and the one converted in it plus one (0: none).
  std::atomic<std::uint64_t> free_for{0};
  std::atomic<std::uint64_t> converted{0};
  // The buffer is left unfilled, as new without () leaves it and make_unique would not, so that
  // its pages are not all touched before any row needs them.
  // NOLINTNEXTLINE(modernize-make-unique)
  std::unique_ptr<OutputStream> out = std::unique_ptr<OutputStream>(new OutputStream);
  std::vector<char> rows;  // those past the stream's buffer, before them
  ConversionSummary summary;
  UnreadCheck unread;
  std::uint64_t lines = 0;  // numbered from 1 in the chunk
  std::exception_ptr stop;
  platform::FailureCause stop_cause;  // of a failed read, for the message on the caller's thread
  bool last = false;                  // no chunk after it is written
};

// What the chunks written so far told: only the thread that holds the turn reads and writes it.
struct Written {
  OutputStream* output = nullptr;
  ConversionSummary* summary = nullptr;
  UnreadCheck* unread = nullptr;
  std::uint64_t lines = 0;  // the lines before the next chunk
  std::exception_ptr stop;
  platform::FailureCause stop_cause;
  std::exception_ptr write_failure;
  platform::FailureCause write_cause;
};

// What every thread reads and none writes once the threads run.
struct Cut {
  const RowPlan* plan = nullptr;
  const RecordSource* source = nullptr;
  const UnreadCheck* start = nullptr;
  ChunkedFile file;
  std::uint64_t first = 0;  // the offset of the first chunk
  std::uint64_t end = 0;    // the range's end, as an offset
  std::uint64_t chunk_bytes = 0;
  std::uint64_t chunk_count = 0;
};

// What every thread takes chunks from, each on cache lines of its own: taking a chunk, and
// writing one, change them once a chunk.
struct Chunks {
  explicit Chunks(std::size_t count) : places(count) {
    for (std::size_t k = 0; k < count; ++k) places[k].free_for.store(k);
  }
  alignas(cache_line_bytes) std::atomic<std::uint64_t> next_taken{0};
  std::vector<Chunk> places;
  Cut cut;
  alignas(cache_line_bytes) std::atomic<std::uint64_t> next_written{0};
  // The first chunk known to end the run, by the file's end, the range's or a stop: no thread
  // takes a chunk after it.
  std::atomic<std::uint64_t> last{std::numeric_limits<std::uint64_t>::max()};
  std::atomic<bool> writing{false};  // a thread holds the turn to write
  std::atomic<bool> ended{false};    // nothing more is written
  Written written;
};

// A thread's room for the bytes of its chunk, kept from one chunk to the next.
struct ChunkBytes {
  // Left unfilled, as new[] leaves them: they are read over at once.
  std::unique_ptr<char[]> bytes;
  std::size_t room = 0;
  // Room for size bytes, those held before kept.
  char* hold(std::size_t size) {
    if (room < size) {
      std::unique_ptr<char[]> more(new char[size]);
      std::copy(bytes.get(), bytes.get() + room, more.get());
      bytes = std::move(more);
      room = size;
    }
    return bytes.get();
  }
};

// Bytes of the file from position, as many as it holds; none on a failed read.
std::optional<std::size_t> read_from(platform::Handle file, std::uint64_t position,
                                     std::span<char> into) {
  std::size_t got = 0;
  while (got < into.size()) {
    const platform::ReadResult read =
        platform::read_bytes_at(file, position + got, into.subspan(got));
    if (!read.ok) return std::nullopt;
    if (read.count == 0) break;
    got += read.count;
  }
  return got;
}

struct ChunkRecords {
  RecordBytes records = {};
  bool last = false;
  bool failed = false;
};

std::uint64_t position_of(const Cut& cut, std::uint64_t offset) {
  return cut.file.position + (offset - cut.first);
}

// Where the file's reader would give up a line that begins at position and has no line feed
// yet: at the end of the first of its reads, which follow each other from read_at, that holds
// the longest line and its line end.
std::uint64_t too_long_at(const Cut& cut, std::uint64_t position) {
  const std::uint64_t needed = position + cut.source->input->longest + 2;
  const std::uint64_t read_at = cut.file.read_at;
  if (needed <= read_at) return read_at;
  return read_at + (needed - read_at + record_read_size - 1) / record_read_size * record_read_size;
}

// A chunk: the bytes [at, at + size) of the records, the number-th from the first.
struct ChunkSpan {
  std::uint64_t number = 0;
  std::uint64_t at = 0;
  std::size_t size = 0;
};

// The lines that begin in the chunk: from the one after the first line feed at or after the
// byte before it (the chunk's first byte for the first chunk) through the end of the last one,
// read past the chunk where it goes on.
ChunkRecords lines_of(const Cut& cut, ChunkSpan span, ChunkBytes& room) {
  const std::uint64_t at = span.at;
  const std::size_t size = span.size;
  const std::size_t lead = span.number == 0 ? 0 : 1;
  const std::size_t through_end = size + lead;
  // Lines begin after the line feeds before the chunk's last byte.
  const std::size_t starts_before = through_end - 1;
  const std::uint64_t base = position_of(cut, at) - lead;
  const platform::Handle file = cut.source->input->handle;
  std::size_t asked = through_end + tail_bytes;
  char* bytes = room.hold(asked);
  std::optional<std::size_t> got = read_from(file, base, {bytes, asked});
  if (!got) return {.failed = true};
  std::string_view read(bytes, *got);
  std::size_t first = 0;
  if (lead > 0) {
    first = read.substr(0, starts_before).find('\n');
    if (first == std::string_view::npos) return {.last = *got < through_end};
    ++first;
  } else if (read.empty()) {
    return {.last = true};
  }
  const std::size_t last_line_feed = read.substr(0, starts_before).rfind('\n');
  const std::size_t last_start =
      last_line_feed == std::string_view::npos ? first : last_line_feed + 1;
  const std::uint64_t given_up = too_long_at(cut, base + last_start) - base;
  std::size_t searched = last_start;
  std::size_t end = 0;
  for (;;) {
    const std::size_t limit =
        static_cast<std::size_t>(std::min<std::uint64_t>(read.size(), given_up));
    const std::size_t line_feed = read.substr(0, limit).find('\n', searched);
    if (line_feed != std::string_view::npos) {
      end = line_feed + 1;
      break;
    }
    // Given up as the reader would, or cut by the file's end.
    if (limit == given_up || read.size() < asked) {
      end = limit;
      break;
    }
    searched = limit;
    const auto more = static_cast<std::size_t>(
        std::min<std::uint64_t>(given_up, asked + std::max(asked, tail_bytes)));
    bytes = room.hold(more);
    got = read_from(file, base + read.size(), {bytes + read.size(), more - read.size()});
    if (!got) return {.failed = true};
    read = std::string_view(bytes, read.size() + *got);
    asked = more;
  }
  // The chunk is the file's last where the file ends with its last line.
  const bool file_ends = read.size() < asked && end == read.size();
  return {.records = {{bytes + first, end - first}, at - lead + first}, .last = file_ends};
}

// The records of one length that begin in the chunk, the last read whole.
ChunkRecords records_of(const Cut& cut, ChunkSpan span, ChunkBytes& room) {
  const std::uint64_t at = span.at;
  const std::size_t length = cut.source->record_length;
  const std::size_t whole = (span.size + length - 1) / length * length;
  char* bytes = room.hold(whole);
  const std::optional<std::size_t> got =
      read_from(cut.source->input->handle, position_of(cut, at), {bytes, whole});
  if (!got) return {.failed = true};
  return {.records = {{bytes, *got}, at}, .last = *got < whole};
}

// The chunk's rows in its place, and what its records told; the tallies start anew in memory
// kept from the chunk before.
void convert_chunk(const Cut& cut, const RowPlan& plan, std::uint64_t number, Chunk& chunk,
                   ChunkBytes& bytes, ConversionRoom& room) {
  OutputStream& output = *chunk.out;
  chunk.rows.clear();
  output.collected = &chunk.rows;
  output.used = 0;
  chunk.unread = *cut.start;
  chunk.summary.records = 0;
  chunk.summary.short_records = 0;
  chunk.summary.long_records = 0;
  chunk.summary.bad_values = 0;
  chunk.lines = 0;
  chunk.stop = nullptr;
  chunk.stop_cause = {};
  prepare_conversion(plan, chunk.unread, output, chunk.summary, room);
  const std::uint64_t at = cut.first + number * cut.chunk_bytes;
  const auto size = static_cast<std::size_t>(std::min(cut.chunk_bytes, cut.end - at));
  const ChunkRecords read = cut.source->framing == RecordFraming::lines
                                ? lines_of(cut, {number, at, size}, bytes)
                                : records_of(cut, {number, at, size}, bytes);
  chunk.last = read.last || size == cut.end - at;
  if (read.failed) {
    chunk.stop = std::make_exception_ptr(DataReadFailed{});
    chunk.stop_cause = platform::last_failure();
    chunk.last = true;
    return;
  }
  try {
    convert_record_bytes(plan, *cut.source, read.records, chunk.unread, output, chunk.summary, room,
                         chunk.lines);
  } catch (...) {
    chunk.stop = std::current_exception();
    chunk.last = true;
  }
}

// Writes a chunk's rows and adds what it told; true where it ends the run.
bool write_chunk(Written& written, Chunk& chunk) {
  number_after(chunk.summary, chunk.unread, chunk.stop, written.lines);
  written.lines += chunk.lines;
  try {
    // Straight from the chunk: copied into the output's buffer, the rows would cross the
    // processors' caches once more.
    write_through(*written.output, std::string_view(chunk.rows.data(), chunk.rows.size()));
    write_through(*written.output, std::string_view(chunk.out->buffer.data(), chunk.out->used));
  } catch (...) {
    written.write_failure = std::current_exception();
    written.write_cause = platform::last_failure();
    return true;
  }
  add_block_tallies(*written.summary, *written.unread, chunk.summary, chunk.unread);
  written.stop = chunk.stop;
  written.stop_cause = chunk.stop_cause;
  return chunk.last;
}

// Takes the turn where no thread holds it, and writes the chunks that are ready in file order.
// The holder looks once more after it lets the turn go: a chunk made ready meanwhile, whose
// thread found the turn taken, is written by one of the two.
void write_in_turn(Chunks& chunks) {
  const std::size_t places = chunks.places.size();
  for (;;) {
    if (chunks.writing.exchange(true)) return;
    for (;;) {
      const std::uint64_t number = chunks.next_written.load();
      Chunk& chunk = chunks.places[number % places];
      if (chunks.ended.load() || chunk.converted.load() != number + 1) break;
      const bool ends = write_chunk(chunks.written, chunk);
      if (ends) chunks.ended.store(true);
      chunks.next_written.store(number + 1);
      chunk.free_for.store(number + places);
      if (ends) {
        for (Chunk& other : chunks.places) wake(other.sleep);
      } else {
        wake(chunk.sleep);
      }
    }
    chunks.writing.store(false);
    const std::uint64_t number = chunks.next_written.load();
    if (chunks.ended.load() || chunks.places[number % places].converted.load() != number + 1) {
      return;
    }
  }
}

void lower_last(Chunks& chunks, std::uint64_t number) {
  std::uint64_t last = chunks.last.load();
  while (number < last && !chunks.last.compare_exchange_weak(last, number)) {
  }
}

void convert_chunks(Chunks& chunks) {
  const Cut& cut = chunks.cut;
  // Read for every field: a copy of its own keeps it off cache lines that others write.
  const RowPlan plan = *cut.plan;
  ConversionRoom room;
  ChunkBytes bytes;
  const std::size_t places = chunks.places.size();
  for (;;) {
    if (chunks.ended.load()) return;
    const std::uint64_t number = chunks.next_taken.fetch_add(1);
    if (number >= cut.chunk_count || number > chunks.last.load()) return;
    Chunk& chunk = chunks.places[number % places];
    wait_until(chunk.sleep, [&] { return chunk.free_for.load() == number || chunks.ended.load(); });
    if (chunks.ended.load()) return;
    convert_chunk(cut, plan, number, chunk, bytes, room);
    if (chunk.last) lower_last(chunks, number);
    chunk.converted.store(number + 1);
    write_in_turn(chunks);
  }
}

}  // namespace

void convert_file_chunks(const RowPlan& plan, const RecordSource& source, const UnreadCheck& start,
                         UnreadCheck& unread, OutputStream& output, ConversionSummary& summary,
                         ChunkedFile file) {
  const RecordInput& input = *source.input;
  const std::uint64_t first = input.offset;
  const std::uint64_t end = source.range.end;
  if (end <= first) return;
  // Lines shorter than a chunk are never too long; records of one length are whole in it.
  std::uint64_t chunk_bytes = std::max<std::size_t>(1, std::min(file.chunk_bytes, input.longest));
  if (source.framing == RecordFraming::fixed_length) {
    const std::size_t length = source.record_length;
    chunk_bytes = std::max<std::size_t>(1, file.chunk_bytes / length) * length;
  }
  const std::uint64_t chunk_count =
      end == std::numeric_limits<std::uint64_t>::max()
          ? end
          : (end - first) / chunk_bytes + ((end - first) % chunk_bytes == 0 ? 0 : 1);
  const auto shared =
      std::make_unique<Chunks>(chunks_a_thread * static_cast<std::size_t>(file.jobs));
  Chunks& chunks = *shared;
  chunks.cut = {&plan, &source, &start, file, first, end, chunk_bytes, chunk_count};
  chunks.written.output = &output;
  chunks.written.summary = &summary;
  chunks.written.unread = &unread;
  chunks.written.lines = input.records;
  std::vector<std::thread> threads;
  try {
    for (unsigned k = 1; k < file.jobs; ++k) threads.emplace_back(convert_chunks, std::ref(chunks));
  } catch (const std::system_error&) {
    // The system gives no more threads: those started and this one convert.
  }
  convert_chunks(chunks);
  for (std::thread& thread : threads) thread.join();
  const Written& written = chunks.written;
  if (written.write_failure) {
    platform::restore_failure(written.write_cause);
    std::rethrow_exception(written.write_failure);
  }
  if (written.stop) {
    if (written.stop_cause.code != 0) platform::restore_failure(written.stop_cause);
    std::rethrow_exception(written.stop);
  }
}

}  // namespace zel::layout
