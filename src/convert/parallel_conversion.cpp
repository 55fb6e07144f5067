#include "convert/parallel_conversion.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zel::layout {

namespace {

// Of the processors this runs on: state that one thread writes while others read what lies
// beside it is kept on lines of its own.
constexpr std::size_t cache_line_bytes = 64;

// A record as framed, its bytes at offsets of the block's bytes: they move as the block grows.
struct BlockRecord {
  std::size_t text_at = 0;
  std::size_t stored_at = 0;  // text_at where the record is its own text
  std::size_t size = 0;
  std::uint64_t number = 0;
  std::uint64_t offset = 0;
};

// On cache lines of its own: the reader fills one block while workers convert the next.
struct alignas(cache_line_bytes) Block {
  std::uint64_t sequence = 0;
  std::vector<char> bytes;
  // Framed records, or where raw is set, the bytes are whole lines of a file of line feeds or
  // whole records of one length as they stand, from offset on, which the worker frames itself
  // and numbers from 1: the worker that writes it adds the records before.
  std::vector<BlockRecord> records;
  bool raw = false;
  std::unique_ptr<char[]> raw_bytes;
  std::size_t raw_room = 0;
  std::size_t raw_size = 0;
  std::uint64_t offset = 0;
  // Of a file on a disk: the worker reads the raw bytes itself, from here, so that they are
  // read side by side and into its own cache rather than copied by the reader.
  bool read_by_worker = false;
  std::uint64_t position = 0;
  std::uint64_t lines_after = 0;      // of framed blocks: the lines read up to the block's end
  bool last = false;                  // no block follows
  std::exception_ptr stop;            // what ends the run after the rows of the block
  platform::FailureCause stop_cause;  // of a failed read, for the message on the caller's thread
  // What converting it gave: rows in the stream's buffer, those past it before them. The
  // buffer is left unfilled, as new without () leaves it and make_unique would not, so that its
  // pages are not all touched before any row needs them.
  // NOLINTNEXTLINE(modernize-make-unique)
  std::unique_ptr<OutputStream> out = std::unique_ptr<OutputStream>(new OutputStream);
  std::vector<char> rows;
  ConversionSummary summary;
  UnreadCheck unread;
};

// What the blocks written so far told: the caller's, written by the worker whose turn it is.
struct Written {
  OutputStream* output = nullptr;
  ConversionSummary* summary = nullptr;
  UnreadCheck* unread = nullptr;
  std::exception_ptr stop;
  platform::FailureCause stop_cause;
  std::uint64_t lines = 0;  // of the blocks written
};

// The blocks on their way, guarded by one mutex: it is taken a few times a block, not a record.
// Each kind of thread waits on a variable of its own, so that a block wakes one thread only.
// Every thread writes it: on cache lines of its own, away from the reader's state.
struct alignas(cache_line_bytes) Pipeline {
  explicit Pipeline(std::size_t blocks) : converted(blocks, nullptr) {
    for (std::size_t k = 0; k < blocks; ++k) {
      owned.push_back(std::make_unique<Block>());
      free.push_back(owned.back().get());
    }
  }
  std::size_t block_bytes = parallel_block_bytes;
  // The next block to write: the worker that converts it writes it, and those after it that are
  // converted, while the others convert on. No thread of its own waits for them, and a block is
  // mostly written from the cache that converted it.
  std::uint64_t next_written = 0;
  std::uint64_t lines_written = 0;  // the lines of the blocks written, skipped ones too
  std::exception_ptr write_failure;
  platform::FailureCause write_cause;  // the writing worker's, for the message on the caller's
  std::vector<std::unique_ptr<Block>> owned;
  std::vector<Block*> free;
  // By sequence, modulo their count: the blocks in flight have sequences that follow each other,
  // fewer than there are blocks.
  std::vector<Block*> converted;
  std::mutex mutex;
  std::condition_variable block_freed;   // for the reader
  std::condition_variable block_framed;  // for the workers
  Written written;
  std::deque<Block*> framed;
  bool read_ahead = false;
  bool writing = false;  // a worker has the turn to write
  bool reading_done = false;
  bool cancelled = false;  // writing has ended: what is framed or converted is not written
};

// The records of a raw block, read from memory as the file's reader reads them: lines that end
// with a line feed, or records of one length, but for the file's last ones.
void convert_raw(const RowPlan& plan, const RecordSource& source, Block& block, UnreadCheck& unread,
                 OutputStream& output, ConversionSummary& summary, ConversionRoom& room) {
  // An empty block, such as one at the file's end, may have no bytes to point to.
  block.lines_after = 0;
  if (block.raw_size == 0) return;
  RecordInput input;
  attach_records(input, platform::no_handle, std::span(block.raw_bytes.get(), block.raw_size),
                 source.input->longest);
  input.end = block.raw_size;
  input.system_at_end = true;
  input.offset = block.offset;
  input.line_end = '\n';
  RecordSource lines = source;
  lines.input = &input;
  lines.skipped_lines = 0;
  lines.range = FileRange{};
  try {
    while (const std::optional<FramedRecord> record = next_record(plan, lines, room)) {
      convert_framed_record(plan, unread, *record, input.records, output, summary, room);
    }
  } catch (...) {
    block.lines_after = input.records;
    throw;
  }
  block.lines_after = input.records;
}

// A file that ends before the block's bytes, as one that shrinks while read would, ends the
// run after them; a failed read ends it too, with none of them.
void read_raw_bytes(platform::Handle file, Block& block) {
  if (block.raw_room < block.raw_size) {
    // Left unfilled, as new[] leaves them: they are read over at once.
    block.raw_bytes = std::unique_ptr<char[]>(new char[block.raw_size]);
    block.raw_room = block.raw_size;
  }
  std::size_t got = 0;
  while (got < block.raw_size) {
    const platform::ReadResult read = platform::read_bytes_at(
        file, block.position + got, std::span(block.raw_bytes.get() + got, block.raw_size - got));
    if (!read.ok) {
      block.stop = std::make_exception_ptr(DataReadFailed{});
      block.stop_cause = platform::last_failure();
      got = 0;
    }
    if (!read.ok || read.count == 0) {
      block.last = true;
      break;
    }
    got += read.count;
  }
  block.raw_size = got;
}

// The tallies are the worker's own while it converts, written to the block once. The rows stay
// in the block's own stream, which collects rather than writes what does not fit it.
void convert_block(const RowPlan& plan, const RecordSource& source, const UnreadCheck& start,
                   Block& block, ConversionRoom& room) {
  OutputStream& output = *block.out;
  block.rows.clear();
  output.collected = &block.rows;
  output.used = 0;
  UnreadCheck unread = start;
  ConversionSummary summary;
  prepare_conversion(plan, unread, output, summary, room);
  if (block.read_by_worker) read_raw_bytes(source.input->handle, block);
  const char* bytes = block.bytes.data();
  try {
    if (block.raw) convert_raw(plan, source, block, unread, output, summary, room);
    for (const BlockRecord& record : block.records) {
      const FramedRecord framed{{bytes + record.text_at, record.size},
                                {bytes + record.stored_at, record.size},
                                record.offset};
      convert_framed_record(plan, unread, framed, record.number, output, summary, room);
    }
  } catch (...) {
    // Before any end the reader met after the block's records.
    block.stop = std::current_exception();
  }
  block.unread = std::move(unread);
  block.summary = std::move(summary);
}

// The first three records of each field's bad values, and of each range's filled ones, are the
// first in file order: the earlier blocks' come first.
void add_summary(ConversionSummary& total, const ConversionSummary& block) {
  total.records += block.records;
  total.short_records += block.short_records;
  total.long_records += block.long_records;
  total.bad_values += block.bad_values;
  for (std::size_t k = 0; k < block.bad_by_field.size(); ++k) {
    FieldTally& field = total.bad_by_field[k];
    const FieldTally& more = block.bad_by_field[k];
    const std::size_t known = std::min<std::uint64_t>(more.count, more.first_records.size());
    for (std::size_t j = 0; j < known && field.count + j < field.first_records.size(); ++j) {
      field.first_records[field.count + j] = more.first_records[j];
    }
    field.count += more.count;
  }
}

void add_filled(FilledTally& total, const FilledTally& block) {
  if (total.records == 0 && block.records > 0) {
    total.first_record = block.first_record;
    total.first_bytes = block.first_bytes;
  }
  total.records += block.records;
}

void add_unread(UnreadCheck& total, const UnreadCheck& block) {
  for (std::size_t k = 0; k < block.filled_gaps.size(); ++k) {
    add_filled(total.filled_gaps[k], block.filled_gaps[k]);
  }
  add_filled(total.filled_past_extent, block.filled_past_extent);
  total.filled_end = std::max(total.filled_end, block.filled_end);
}

// A raw block's lines are numbered from 1: the lines before it are added where its tallies and
// its stop name them.
void renumber(Block& block, std::uint64_t before) {
  for (FieldTally& field : block.summary.bad_by_field) {
    const std::size_t known = std::min<std::uint64_t>(field.count, field.first_records.size());
    for (std::size_t j = 0; j < known; ++j) field.first_records[j] += before;
  }
  for (FilledTally& gap : block.unread.filled_gaps) {
    if (gap.records > 0) gap.first_record += before;
  }
  if (block.unread.filled_past_extent.records > 0) {
    block.unread.filled_past_extent.first_record += before;
  }
  if (!block.stop) return;
  try {
    std::rethrow_exception(block.stop);
  } catch (BadValueStop& stop) {
    stop.record += before;
  } catch (CountOutOfRange& count) {
    count.record += before;
  } catch (RecordTooLong& too_long) {
    too_long.record += before;
  } catch (...) {
  }
}

// Writes a block's rows and adds what it told; true where it ends the run: the last block, one
// with a stop, or a write that fails.
bool write_block(Pipeline& pipeline, Block& block) {
  Written& written = pipeline.written;
  bool ends = block.last || block.stop != nullptr;
  if (block.raw) {
    renumber(block, written.lines);
    written.lines += block.lines_after;
  } else {
    written.lines = block.lines_after;
  }
  try {
    // Straight from the block: copied into the output's buffer, the rows would cross the
    // processors' caches once more.
    write_through(*written.output, std::string_view(block.rows.data(), block.rows.size()));
    write_through(*written.output, std::string_view(block.out->buffer.data(), block.out->used));
    add_summary(*written.summary, block.summary);
    add_unread(*written.unread, block.unread);
    written.stop = block.stop;
    written.stop_cause = block.stop_cause;
  } catch (...) {
    const std::scoped_lock lock(pipeline.mutex);
    pipeline.write_failure = std::current_exception();
    pipeline.write_cause = platform::last_failure();
    ends = true;
  }
  return ends;
}

// Under the mutex: the next block to write where it is converted and no worker writes, the turn
// to write then taken.
Block* take_turn(Pipeline& pipeline) {
  if (pipeline.writing || pipeline.cancelled) return nullptr;
  Block*& slot = pipeline.converted[pipeline.next_written % pipeline.converted.size()];
  if (slot == nullptr || slot->sequence != pipeline.next_written) return nullptr;
  Block* block = slot;
  slot = nullptr;
  pipeline.writing = true;
  return block;
}

// Writes blocks in file order from this one while the next is converted, up to the last block
// or the first that ends the run.
void write_in_turn(Pipeline& pipeline, Block* block) {
  while (block != nullptr) {
    const bool ends = write_block(pipeline, *block);
    {
      const std::scoped_lock lock(pipeline.mutex);
      pipeline.free.push_back(block);
      pipeline.lines_written = pipeline.written.lines;
      pipeline.cancelled = pipeline.cancelled || ends;
      ++pipeline.next_written;
      pipeline.writing = false;
      block = take_turn(pipeline);
    }
    pipeline.block_freed.notify_one();
  }
}

void convert_blocks(Pipeline& pipeline, const RowPlan& shared_plan, const RecordSource& source,
                    const UnreadCheck& start) {
  // Read for every field: a copy of its own keeps it off the cache lines that the reader writes
  // for every record.
  const RowPlan plan = shared_plan;  // NOLINT(performance-unnecessary-copy-initialization)
  ConversionRoom room;
  for (;;) {
    Block* block = nullptr;
    bool cancelled = false;
    {
      std::unique_lock lock(pipeline.mutex);
      pipeline.block_framed.wait(lock,
                                 [&] { return !pipeline.framed.empty() || pipeline.reading_done; });
      if (pipeline.framed.empty()) return;
      block = pipeline.framed.front();
      pipeline.framed.pop_front();
      cancelled = pipeline.cancelled;
    }
    if (!cancelled) convert_block(plan, source, start, *block, room);
    Block* turn = nullptr;
    {
      const std::scoped_lock lock(pipeline.mutex);
      pipeline.converted[block->sequence % pipeline.converted.size()] = block;
      turn = take_turn(pipeline);
    }
    if (turn != nullptr) write_in_turn(pipeline, turn);
  }
}

Block* take_free_block(Pipeline& pipeline) {
  std::unique_lock lock(pipeline.mutex);
  pipeline.block_freed.wait(lock, [&] { return !pipeline.free.empty() || pipeline.cancelled; });
  if (pipeline.cancelled) return nullptr;
  Block* block = pipeline.free.back();
  pipeline.free.pop_back();
  block->bytes.clear();
  block->records.clear();
  block->raw = false;
  block->read_by_worker = false;
  block->raw_size = 0;
  block->last = false;
  block->stop = nullptr;
  block->stop_cause = {};
  return block;
}

void hand_on(Pipeline& pipeline, Block& block) {
  {
    const std::scoped_lock lock(pipeline.mutex);
    pipeline.framed.push_back(&block);
  }
  pipeline.block_framed.notify_one();
}

// Records framed one by one into the block, up to its size.
void frame_records(const RowPlan& plan, const RecordSource& source, ConversionRoom& room,
                   std::size_t block_bytes, Block& block) {
  const bool own_stored = plan.ebcdic != nullptr;
  try {
    while (block.bytes.size() < block_bytes) {
      const std::optional<FramedRecord> record = next_record(plan, source, room);
      if (!record) {
        block.last = true;
        break;
      }
      BlockRecord& kept = block.records.emplace_back();
      kept.size = record->text.size();
      kept.number = source.input->records;
      kept.offset = record->offset;
      kept.text_at = block.bytes.size();
      kept.stored_at = kept.text_at;
      block.bytes.insert(block.bytes.end(), record->text.begin(), record->text.end());
      if (own_stored) {
        kept.stored_at = block.bytes.size();
        block.bytes.insert(block.bytes.end(), record->stored.begin(), record->stored.end());
      }
    }
  } catch (...) {
    block.stop = std::current_exception();
    block.stop_cause = platform::last_failure();  // for a failed read
    block.last = true;
  }
  block.lines_after = source.input->records;
}

// Lines of a file of line feeds, and records of one length, need no framing here: blocks of
// them are read as they stand and cut after a line feed or a whole record, once the records to
// skip and those before the range are passed. Records of one length in a file with a trailer
// are framed here, as the reader holds the trailer back; so are those longer than a block.
bool reads_raw(const RecordSource& source, std::size_t block_bytes) {
  const RecordInput& input = *source.input;
  if (input.records < source.skipped_lines || input.offset < source.range.first) return false;
  if (source.framing == RecordFraming::fixed_length) {
    return source.trailer_bytes == 0 && source.comment.empty() && source.record_length > 0 &&
           source.record_length <= block_bytes;
  }
  return source.framing == RecordFraming::lines && input.line_end == '\n';
}

// In a raw block: where the record holding byte at ends (its last byte), or npos where it
// ends past the bytes read.
std::size_t record_end_after(const RecordSource& source, std::string_view read, std::size_t at) {
  if (source.framing == RecordFraming::lines) return read.find('\n', at);
  const std::size_t length = source.record_length;
  const std::size_t end = (at / length + 1) * length;
  return end <= read.size() ? end - 1 : std::string_view::npos;
}

// In a raw block: the last byte of its last whole record, or npos where it holds none.
std::size_t last_record_end(const RecordSource& source, std::string_view read) {
  if (source.framing == RecordFraming::lines) return read.rfind('\n');
  const std::size_t whole = read.size() / source.record_length * source.record_length;
  return whole == 0 ? std::string_view::npos : whole - 1;
}

// The bytes of a raw block, a line longer than the block among them, go back to the reader
// once the blocks before are written: it frames them with the lines counted. False where the
// writer has ended.
bool give_back(Pipeline& pipeline, RecordInput& input, Block& block, std::string_view bytes,
               std::uint64_t offset, bool at_end) {
  std::unique_lock lock(pipeline.mutex);
  pipeline.free.push_back(&block);
  pipeline.block_freed.wait(
      lock, [&] { return pipeline.free.size() == pipeline.owned.size() || pipeline.cancelled; });
  if (pipeline.cancelled) return false;
  input.records = pipeline.lines_written;
  std::copy(bytes.begin(), bytes.end(), input.buffer.data());
  input.begin = 0;
  input.end = bytes.size();
  input.offset = offset;
  input.system_at_end = at_end;
  return true;
}

// Hands on raw blocks, the reader's unread bytes first, until the file or the range ends or
// the writer does: true then. False where a line longer than a block is met: the reader reads
// on from it.
bool read_raw_blocks(Pipeline& pipeline, const RecordSource& source, std::uint64_t& sequence) {
  RecordInput& input = *source.input;
  const FileRange range = source.range;
  // The bytes after the last line feed of the block before: less than a block, but for the
  // reader's own unread bytes at first.
  std::vector<char> carried(input.buffer.data() + input.begin, input.buffer.data() + input.end);
  bool at_end = input.system_at_end;
  std::uint64_t offset = input.offset;
  for (bool last = false; !last;) {
    Block* block = take_free_block(pipeline);
    if (block == nullptr) return true;
    // The carried bytes, and a block read behind them.
    const std::size_t room = carried.size() + pipeline.block_bytes;
    if (block->raw_room < room) {
      // Left unfilled, as new[] leaves them: they are read over at once.
      block->raw_bytes = std::unique_ptr<char[]>(new char[room]);
      block->raw_room = room;
    }
    char* const bytes = block->raw_bytes.get();
    std::copy(carried.begin(), carried.end(), bytes);
    std::size_t size = carried.size();
    while (!at_end && size < pipeline.block_bytes) {
      const platform::ReadResult read =
          platform::read_bytes(input.handle, std::span(bytes + size, room - size));
      if (!read.ok) {
        block->stop = std::make_exception_ptr(DataReadFailed{});
        block->stop_cause = platform::last_failure();
      }
      at_end = !read.ok || read.count == 0;
      size += read.count;
    }
    const std::string_view read(bytes, size);
    // After the line feed before the first line that begins at the range's end; after the
    // last line feed where more is to come or a read failed; the whole rest at the file's end.
    // Records of one length are cut after their last whole one.
    std::size_t cut = size;
    const std::uint64_t in_range = offset < range.end ? range.end - offset : 0;
    const std::size_t past = in_range == 0
                                 ? 0
                                 : (in_range <= size ? record_end_after(source, read, in_range - 1)
                                                     : std::string_view::npos);
    if (in_range == 0) {
      cut = 0;
      last = true;
    } else if (past != std::string_view::npos) {
      cut = past + 1;
      last = true;
    } else if (!at_end || block->stop) {
      const std::size_t line_end = last_record_end(source, read);
      if (line_end == std::string_view::npos && !block->stop) {
        return !give_back(pipeline, input, *block, read, offset, at_end);
      }
      cut = line_end == std::string_view::npos ? 0 : line_end + 1;
      last = block->stop != nullptr;
    } else {
      last = true;
    }
    block->sequence = sequence++;
    block->raw = true;
    block->raw_size = cut;
    block->offset = offset;
    block->last = last;
    offset += cut;
    carried.assign(read.begin() + static_cast<std::ptrdiff_t>(cut), read.end());
    if (offset >= range.end) block->last = last = true;
    hand_on(pipeline, *block);
  }
  return true;
}

// Bytes read by this thread at a block's end, to find where its last record ends: a few lines.
constexpr std::size_t probe_bytes = 4096;

// Of a block of a file on a disk read by its worker.
struct PartEnd {
  std::uint64_t size = 0;
  bool file_end = false;  // the block is the rest of the file
  bool none = false;      // no record ends in it: a line longer than a block begins it
  bool failed = false;    // a read failed
};

// Bytes [from, to) of a file.
struct FileBytes {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

// Those of the bytes that the file holds, as many as probe holds; false where a read fails.
bool read_probe(platform::Handle file, FileBytes bytes, std::span<char> probe, std::size_t& got) {
  const std::uint64_t from = bytes.from;
  const std::uint64_t to = bytes.to;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, probe.size()));
  got = 0;
  while (got < wanted) {
    const platform::ReadResult read =
        platform::read_bytes_at(file, from + got, probe.subspan(got, wanted - got));
    if (!read.ok) return false;
    if (read.count == 0) break;
    got += read.count;
  }
  return true;
}

// Where the block of the file from at ends, read backward from at + limit: after its last line
// feed, or at limit for records of one length, or where the file ends before. Past the file's
// end reads give nothing, so the piece before the first that gives all it asks for holds it.
PartEnd last_end_before(const RecordSource& source, platform::Handle file, std::uint64_t at,
                        std::uint64_t limit, std::span<char> probe) {
  bool past_end = false;  // the file ends at hi or before
  for (std::uint64_t hi = at + limit;;) {
    const std::uint64_t lo = hi - std::min<std::uint64_t>(probe.size(), hi - at);
    std::size_t got = 0;
    if (!read_probe(file, {lo, hi}, probe, got)) return {.failed = true};
    if (got < hi - lo) {
      if (got > 0 || lo == at) return {.size = lo + got - at, .file_end = true};
      past_end = true;
      hi = lo;
      continue;
    }
    if (past_end) return {.size = hi - at, .file_end = true};
    if (source.framing != RecordFraming::lines) return {.size = hi - at};
    const std::size_t line_end = std::string_view(probe.data(), got).rfind('\n');
    if (line_end != std::string_view::npos) return {.size = lo + line_end + 1 - at};
    if (lo == at) return {.none = true};
    hi = lo;
  }
}

// Of the block of the file from at: where the line holding the first byte searched ends, read
// forward; none where it ends past them.
PartEnd first_line_end_after(platform::Handle file, std::uint64_t at, FileBytes searched,
                             std::span<char> probe) {
  const std::uint64_t to = searched.to;
  for (std::uint64_t lo = searched.from; lo < to;) {
    std::size_t got = 0;
    if (!read_probe(file, {lo, to}, probe, got)) return {.failed = true};
    const std::size_t line_end = std::string_view(probe.data(), got).find('\n');
    if (line_end != std::string_view::npos) return {.size = lo + line_end + 1 - at};
    if (got < std::min<std::uint64_t>(to - lo, probe.size())) {
      return {.size = lo + got - at, .file_end = true};
    }
    lo += got;
  }
  return {.none = true};
}

// Where the block of the file from at ends: as last_end_before finds, or after the record that
// holds the range's last byte where that lies in it; ends_range then.
PartEnd part_end(const RecordSource& source, platform::Handle file, std::uint64_t at,
                 std::uint64_t in_range, std::uint64_t block_bytes, std::span<char> probe,
                 bool& ends_range) {
  ends_range = true;
  if (in_range == 0) return {};
  const bool lines = source.framing == RecordFraming::lines;
  const std::uint64_t length = source.record_length;
  if (in_range <= block_bytes) {
    if (lines) {
      const PartEnd end =
          first_line_end_after(file, at, {at + in_range - 1, at + block_bytes}, probe);
      if (!end.none) return end;
    } else if (const std::uint64_t whole = (in_range + length - 1) / length * length;
               whole <= block_bytes) {
      return last_end_before(source, file, at, whole, probe);
    }
  }
  ends_range = false;
  return last_end_before(source, file, at, lines ? block_bytes : block_bytes / length * length,
                         probe);
}

enum class GivenBack { reading_on, ended, failed };

// Of a file on a disk: the reader reads on from the start of the block, where a line longer
// than a block begins, once the blocks before are written, as give_back has it do.
GivenBack give_back_from(Pipeline& pipeline, RecordInput& input, Block& block) {
  const std::uint64_t position = block.position;
  const std::uint64_t offset = block.offset;
  std::unique_lock lock(pipeline.mutex);
  pipeline.free.push_back(&block);
  pipeline.block_freed.wait(
      lock, [&] { return pipeline.free.size() == pipeline.owned.size() || pipeline.cancelled; });
  if (pipeline.cancelled) return GivenBack::ended;
  if (!platform::seek_to(input.handle, position)) return GivenBack::failed;
  input.records = pipeline.lines_written;
  input.begin = 0;
  input.end = 0;
  input.offset = offset;
  input.system_at_end = false;
  return GivenBack::reading_on;
}

// As read_raw_blocks, for a file on a disk: the workers read the blocks' bytes, and this thread
// only a few at each block's end to find where it ends. From the reader's first unread byte,
// wherever the file's reading began.
bool hand_on_parts(Pipeline& pipeline, const RecordSource& source, std::uint64_t position,
                   std::uint64_t& sequence) {
  RecordInput& input = *source.input;
  const FileRange range = source.range;
  const std::span<char> probe = input.buffer.first(std::min(probe_bytes, input.buffer.size()));
  std::uint64_t offset = input.offset;
  for (bool last = false; !last;) {
    Block* block = take_free_block(pipeline);
    if (block == nullptr) return true;
    const std::uint64_t in_range = offset < range.end ? range.end - offset : 0;
    bool ends_range = false;
    const PartEnd end =
        part_end(source, input.handle, position, in_range, pipeline.block_bytes, probe, ends_range);
    if (end.none) {
      block->position = position;
      block->offset = offset;
      const GivenBack given = give_back_from(pipeline, input, *block);
      if (given == GivenBack::ended) return true;
      if (given == GivenBack::reading_on) return false;
      block = take_free_block(pipeline);
      if (block == nullptr) return true;
    }
    if (end.failed || end.none) {
      block->stop = std::make_exception_ptr(DataReadFailed{});
      block->stop_cause = platform::last_failure();
    }
    last = ends_range || end.file_end || block->stop != nullptr;
    block->sequence = sequence++;
    block->raw = true;
    block->read_by_worker = block->stop == nullptr;
    block->position = position;
    block->raw_size = block->read_by_worker ? static_cast<std::size_t>(end.size) : 0;
    block->offset = offset;
    block->last = last;
    position += block->raw_size;
    offset += block->raw_size;
    hand_on(pipeline, *block);
  }
  return true;
}

// Frames records into free blocks and hands them to the workers, until the last record, an end
// the framing meets, or the writer's end.
void frame_blocks(Pipeline& pipeline, const RowPlan& plan, const RecordSource& source,
                  ConversionRoom& room) {
  for (std::uint64_t sequence = 0;;) {
    if (reads_raw(source, pipeline.block_bytes)) {
      const RecordInput& input = *source.input;
      const std::optional<std::uint64_t> read_at =
          pipeline.read_ahead ? std::nullopt : platform::read_position(input.handle);
      if (read_at ? hand_on_parts(pipeline, source, *read_at - (input.end - input.begin), sequence)
                  : read_raw_blocks(pipeline, source, sequence)) {
        return;
      }
    }
    Block* block = take_free_block(pipeline);
    if (block == nullptr) return;
    block->sequence = sequence++;
    frame_records(plan, source, room, pipeline.block_bytes, *block);
    const bool last = block->last;
    hand_on(pipeline, *block);
    if (last) return;
  }
}

}  // namespace

void convert_records_in_parallel(const RowPlan& plan, UnreadCheck& unread,
                                 const RecordSource& source, OutputStream& output,
                                 ConversionSummary& summary, ConversionRoom& room,
                                 ParallelWork work) {
  const unsigned jobs = work.jobs;
  begin_records(source, room);
  prepare_conversion(plan, unread, output, summary, room);
  // Two blocks a worker, so that each finds the next framed while the writer takes its last.
  const auto shared = std::make_unique<Pipeline>(2 * static_cast<std::size_t>(jobs) + 2);
  Pipeline& pipeline = *shared;
  pipeline.block_bytes = work.block_bytes;
  pipeline.read_ahead = work.read_ahead;
  // The workers' own: the writing worker adds the blocks' checks to unread as they go.
  const UnreadCheck start = unread;
  pipeline.written.output = &output;
  pipeline.written.summary = &summary;
  pipeline.written.unread = &unread;
  std::vector<std::thread> threads;
  const auto finish = [&] {
    {
      const std::scoped_lock lock(pipeline.mutex);
      pipeline.reading_done = true;
    }
    pipeline.block_framed.notify_all();
    for (std::thread& thread : threads) thread.join();
  };
  try {
    for (unsigned k = 0; k < jobs; ++k) {
      threads.emplace_back(convert_blocks, std::ref(pipeline), std::cref(plan), std::cref(source),
                           std::cref(start));
    }
  } catch (const std::system_error&) {
    // The system gives no more threads: those started do, or this one converts alone.
    if (threads.empty()) {
      while (const std::optional<FramedRecord> record = next_record(plan, source, room)) {
        convert_framed_record(plan, unread, *record, source.input->records, output, summary, room);
      }
      return;
    }
  }
  frame_blocks(pipeline, plan, source, room);
  finish();
  if (pipeline.write_failure) {
    platform::restore_failure(pipeline.write_cause);
    std::rethrow_exception(pipeline.write_failure);
  }
  if (const Written& written = pipeline.written; written.stop) {
    if (written.stop_cause.code != 0) platform::restore_failure(written.stop_cause);
    std::rethrow_exception(written.stop);
  }
}

}  // namespace zel::layout
