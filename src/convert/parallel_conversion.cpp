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

#include "convert/block_tallies.h"
#include "convert/file_chunks.h"
#include "convert/record_bytes.h"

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
  // Of framed blocks, the lines read up to the block's end; of raw ones, the block's own.
  std::uint64_t lines_after = 0;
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
  const char* bytes = block.bytes.data();
  try {
    if (block.raw) {
      convert_record_bytes(plan, source, {{block.raw_bytes.get(), block.raw_size}, block.offset},
                           unread, output, summary, room, block.lines_after);
    }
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

// Writes a block's rows and adds what it told; true where it ends the run: the last block, one
// with a stop, or a write that fails.
bool write_block(Pipeline& pipeline, Block& block) {
  Written& written = pipeline.written;
  bool ends = block.last || block.stop != nullptr;
  if (block.raw) {
    number_after(block.summary, block.unread, block.stop, written.lines);
    written.lines += block.lines_after;
  } else {
    written.lines = block.lines_after;
  }
  try {
    // Straight from the block: copied into the output's buffer, the rows would cross the
    // processors' caches once more.
    write_through(*written.output, std::string_view(block.rows.data(), block.rows.size()));
    write_through(*written.output, std::string_view(block.out->buffer.data(), block.out->used));
    add_block_tallies(*written.summary, *written.unread, block.summary, block.unread);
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

// Lines of a file of line feeds, and records of one length, read ahead need no framing here:
// blocks of them are read as they stand and cut after a line feed or a whole record, once the
// records to skip and those before the range are passed. Records of one length in a file with a
// trailer are framed here, as the reader holds the trailer back; so are those longer than a block.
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

// Frames records into free blocks and hands them to the workers, until the last record, an end
// the framing meets, or the writer's end.
void frame_blocks(Pipeline& pipeline, const RowPlan& plan, const RecordSource& source,
                  ConversionRoom& room) {
  for (std::uint64_t sequence = 0;;) {
    if (reads_raw(source, pipeline.block_bytes) && read_raw_blocks(pipeline, source, sequence)) {
      return;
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

enum class ChunkEntry {
  now,
  after_a_record,  // the records to skip, those before the range or the line end are not past
  never,           // the records must be framed from the reader's place
};

// Whether the records from the reader's place on can be entered anywhere, as those of a byte
// range are: lines of a file of line feeds, and records of one length where the reader holds
// back no trailer. Lines that begin with the comment are such lines too.
ChunkEntry chunk_entry(const RecordSource& source) {
  const RecordInput& input = *source.input;
  if (source.framing == RecordFraming::fixed_length) {
    if (source.trailer_bytes != 0 || !source.comment.empty() || source.record_length == 0) {
      return ChunkEntry::never;
    }
  } else if (source.framing != RecordFraming::lines ||
             (input.line_end != '\n' && input.line_end != unsettled_line_end)) {
    return ChunkEntry::never;
  }
  const bool lines_settled = source.framing != RecordFraming::lines || input.line_end == '\n';
  if (input.records < source.skipped_lines || input.offset < source.range.first || !lines_settled) {
    return ChunkEntry::after_a_record;
  }
  return ChunkEntry::now;
}

// Of a file on a disk whose records can be entered anywhere: the records up to where they can,
// converted on this thread, and the rest in chunks. False where the records from the reader's
// place on must be framed.
bool convert_in_chunks(const RowPlan& plan, UnreadCheck& unread, const UnreadCheck& start,
                       const RecordSource& source, OutputStream& output, ConversionSummary& summary,
                       ConversionRoom& room, ParallelWork work) {
  const RecordInput& input = *source.input;
  if (work.read_ahead || !platform::read_position(input.handle)) return false;
  for (;;) {
    switch (chunk_entry(source)) {
      case ChunkEntry::never:
        return false;
      case ChunkEntry::after_a_record:
        break;
      case ChunkEntry::now:
        if (const std::optional<std::uint64_t> read_at = platform::read_position(input.handle)) {
          convert_file_chunks(
              plan, source, start, unread, output, summary,
              {*read_at - (input.end - input.begin), *read_at, work.jobs, work.block_bytes});
          return true;
        }
        return false;
    }
    const std::optional<FramedRecord> record = next_record(plan, source, room);
    if (!record) return true;
    convert_framed_record(plan, unread, *record, input.records, output, summary, room);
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
  // The threads' own, before any record changes it: the blocks' checks are added to unread in
  // file order.
  const UnreadCheck start = unread;
  if (convert_in_chunks(plan, unread, start, source, output, summary, room, work)) return;
  // Two blocks a worker, so that each finds the next framed while the writer takes its last.
  const auto shared = std::make_unique<Pipeline>(2 * static_cast<std::size_t>(jobs) + 2);
  Pipeline& pipeline = *shared;
  pipeline.block_bytes = work.block_bytes;
  pipeline.read_ahead = work.read_ahead;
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
