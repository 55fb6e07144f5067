// One conversion at a time for the page, away from what the reader sees: the data is read in
// blocks as the records need them and the output leaves as it is made, so a file of any size
// runs in the memory of a block. The page keeps what it shows; the whole output goes to a file
// being saved, or to a file of the page's own storage on disk, or where there is none to a Blob
// built in parts.
import { load } from './zel.mjs';

const rangeName = 'zel-range';
const inRange = typeof WorkerGlobalScope !== 'undefined' && self.name === rangeName;
// One of several workers reads and writes in smaller blocks, so that all of them stay within
// the page's memory.
const blockSize = inRange ? 1 << 20 : 4 << 20;
const partSize = inRange ? 1 << 20 : 8 << 20;
const shownBytes = 256 << 10;
const progressEvery = 100; // ms

// The data as the programs read it: bytes typed into the page, or a file read a block at a
// time where the worker may read synchronously.
function sourceOf(data) {
  if (data instanceof Uint8Array) return { size: data.length, read: (at, length) => data.subarray(at, at + length) };
  // Read as a string of one character a byte and copied into one block kept for the run: a
  // buffer a read would leave to the collector, which a worker busy in the module seldom runs.
  const reader = new FileReaderSync();
  const ascii = new TextEncoder();
  const block = new Uint8Array(blockSize);
  let blockAt = 0;
  let blockLength = 0;
  return {
    size: data.size,
    read(at, length) {
      if (at < blockAt || at + length > blockAt + blockLength) {
        if (length > blockSize) return new Uint8Array(reader.readAsArrayBuffer(data.slice(at, at + length)));
        const text = reader.readAsBinaryString(data.slice(at, at + blockSize));
        // A block of ASCII is the same in UTF-8, which the encoder writes many times faster
        // than a loop over the characters.
        const { read, written } = ascii.encodeInto(text, block);
        if (read !== text.length || written !== text.length) {
          for (let i = 0; i < text.length; ++i) block[i] = text.charCodeAt(i);
        }
        blockAt = at;
        blockLength = text.length;
      }
      return block.subarray(at - blockAt, at - blockAt + length);
    },
  };
}

// A file read ahead by a worker of its own while the module converts, for a run that waits
// for its reads: that worker's thread takes the file's bytes as the browser hands them over,
// which a thread busy in the module could not. Blocks come in order from where the run reads,
// and their buffers go back to be filled again; a read elsewhere starts the reader there. A
// read gives at most the rest of its block.
const readerName = 'zel-input-reader';
const blocksRead = 3;
// The helper workers start with the first run that needs them and serve every run after.
const helpers = new Map();
function helper(name) {
  if (!helpers.has(name)) helpers.set(name, new Worker(new URL(import.meta.url), { type: 'module', name }));
  return helpers.get(name);
}

let readRound = 0;
function readAside(file) {
  const reader = helper(readerName);
  let round = ++readRound;
  const arrived = new Map();
  let shown = null;
  let shownAt = -blockSize;
  let wanted = null;
  let failure = null;
  const giveBack = (bytes) => reader.postMessage({ free: bytes }, [bytes.buffer]);
  reader.onmessage = ({ data }) => {
    if (data.failed) {
      failure = new Error(data.failed);
      if (wanted) wanted.failed(failure);
    } else if (data.round !== round) {
      giveBack(data.bytes);
    } else {
      arrived.set(data.at, data.bytes);
      if (wanted && wanted.at === data.at) wanted.arrived();
    }
  };
  reader.onerror = () => {
    failure = new Error('the file could not be read');
    if (wanted) wanted.failed(failure);
  };
  const take = (first) => {
    if (shown) giveBack(shown);
    shown = arrived.get(first);
    arrived.delete(first);
    shownAt = first;
  };
  reader.postMessage({ file, from: 0, round, size: blockSize });
  return {
    size: file.size,
    read(at, length) {
      const first = at - (at % blockSize);
      if (first !== shownAt) {
        if (failure) throw failure;
        if (first !== shownAt + blockSize && !arrived.has(first)) {
          round = ++readRound;
          for (const bytes of arrived.values()) giveBack(bytes);
          arrived.clear();
          reader.postMessage({ from: first, round });
        }
        if (!arrived.has(first)) {
          return new Promise((resolve, reject) => {
            wanted = {
              at: first,
              arrived: () => {
                wanted = null;
                take(first);
                resolve(shown.subarray(at - first, at - first + length));
              },
              failed: reject,
            };
          });
        }
        take(first);
      }
      return shown.subarray(at - first, at - first + length);
    },
    // The blocks come back for the next run; the reader stops at the next start.
    close() {
      for (const bytes of [...arrived.values(), ...(shown ? [shown] : [])]) giveBack(bytes);
      arrived.clear();
      shown = null;
      reader.onmessage = ({ data }) => data.bytes && giveBack(data.bytes);
      reader.postMessage({ stop: true });
    },
  };
}

// A block's bytes read into the buffer itself where the browser's streams allow it: each
// read moves the buffer, so the last view is the one to keep.
async function filled(blob, buffer) {
  let stream;
  try {
    stream = blob.stream().getReader({ mode: 'byob' });
  } catch {
    const bytes = new Uint8Array(await blob.arrayBuffer());
    buffer.set(bytes);
    return buffer.subarray(0, bytes.length);
  }
  let view = buffer;
  let length = 0;
  while (length < blob.size) {
    const { value, done } = await stream.read(new Uint8Array(view.buffer, length, view.byteLength - length));
    if (done) break;
    view = new Uint8Array(value.buffer);
    length += value.length;
  }
  return view.subarray(0, length);
}

// The reader's side: each block into a buffer of the few it has, in order, while there is one.
function readBlocks() {
  const free = [];
  let made = 0;
  let job = null;
  let reading = false;
  const pump = async () => {
    if (reading) return;
    reading = true;
    try {
      while (job && job.at < job.file.size) {
        const buffer = free.pop() ?? (made < blocksRead ? (++made, new Uint8Array(job.size)) : null);
        if (!buffer) break;
        const current = job;
        const bytes = await filled(current.file.slice(current.at, current.at + current.size), buffer);
        if (current !== job) {
          free.push(new Uint8Array(bytes.buffer));
          continue;
        }
        self.postMessage({ at: current.at, round: current.round, bytes }, [bytes.buffer]);
        current.at += current.size;
      }
    } catch (error) {
      self.postMessage({ failed: String(error && error.message || error) });
    }
    reading = false;
  };
  self.onmessage = ({ data }) => {
    if (data.free) free.push(new Uint8Array(data.free.buffer));
    else if (data.stop) job = null;
    else job = { file: data.file ?? job.file, size: data.size ?? job.size, at: data.from, round: data.round };
    pump();
  };
}

// Whether the run waits for its reads: a file, in an engine that lets the module wait.
const waitsFor = (zel, data) => zel.runWaiting !== undefined && !(data instanceof Uint8Array);

// Runs one request, says how it goes through post(message) and hands the whole output to
// sink.push(bytes) as it is made (each view valid during the call only); returns the outcome.
export function convert(zel, request, post, sink) {
  const waits = waitsFor(zel, request.data);
  // A worker that may start no other reads the file itself.
  let source = null;
  try {
    source = waits ? readAside(request.data) : null;
  } catch {}
  source ??= sourceOf(request.data);
  const started = performance.now();
  let told = started;
  const read = (at, length) => {
    const now = performance.now();
    if (now - told >= progressEvery) {
      told = now;
      post({ kind: 'progress', done: at, total: source.size });
    }
    const bytes = source.read(at, length);
    // A writer far behind holds up the read, where the run waits for it anyway.
    const behind = typeof bytes.then === 'function' && sink.behind?.();
    return behind ? Promise.all([bytes, behind]).then(([read]) => read) : bytes;
  };

  const head = new Uint8Array(shownBytes);
  let headLength = 0;
  let headSent = false;
  let rowsSeen = 0;
  const sendHead = () => {
    if (headSent) return;
    headSent = true;
    post({ kind: 'rows', bytes: head.slice(0, headLength), at: performance.now() - started });
  };
  const part = new Uint8Array(partSize);
  let partLength = 0;
  let total = 0;
  const flush = () => {
    if (partLength === 0) return;
    sink.push(part.subarray(0, partLength));
    partLength = 0;
  };
  const output = (bytes) => {
    total += bytes.length;
    if (!headSent) {
      const taken = Math.min(bytes.length, head.length - headLength);
      head.set(bytes.subarray(0, taken), headLength);
      headLength += taken;
      for (let i = 0; i < taken; ++i) if (bytes[i] === 10) ++rowsSeen;
      if (headLength === head.length || rowsSeen >= request.shownRows) sendHead();
    }
    for (let from = 0; from < bytes.length;) {
      const taken = Math.min(bytes.length - from, part.length - partLength);
      part.set(bytes.subarray(from, from + taken), partLength);
      partLength += taken;
      from += taken;
      if (partLength === part.length) flush();
    }
  };

  const given = [[request.program === 'zel' ? 'script.zel' : 'layout.csv', request.text]];
  const options = {
    args: [...request.options, given[0][0], 'data.txt'],
    files: given,
    prepare: (folder) => folder.source('data.txt', source.size, read),
    output,
  };
  const finish = (result) => {
    source.close?.();
    sendHead();
    flush();
    return outcome(zel, request, result, total, started);
  };
  return waits ? zel.runWaiting(request.program, options).then(finish) : finish(zel.run(request.program, options));
}

// A script's run is followed by zel-check's listing of it, over the data where it is small.
function outcome(zel, request, result, size, started) {
  const small = request.data.size ?? request.data.length;
  const check = request.program === 'zel'
    ? zel.zelCheck(request.text, small <= request.checkedBytes ? sourceOf(request.data).read(0, small).slice() : undefined)
    : null;
  return {
    status: result.status,
    stderr: result.stderr,
    size,
    took: performance.now() - started,
    check: check && { stdout: check.stdout, stderr: check.stderr, status: check.status },
  };
}

// The output as a Blob of parts, each copied as it comes.
export function inParts() {
  const parts = [];
  return {
    push(bytes) { parts.push(new Blob([bytes])); },
    async result() { return new Blob(parts, { type: 'application/octet-stream' }); },
  };
}


// A writable file stream takes the parts in order; each write waits for the one before.
function savingTo(stream) {
  let last = Promise.resolve();
  return {
    push(bytes) {
      const copy = bytes.slice();
      last = last.then(() => stream.write(copy));
    },
    async result() {
      await last;
      await stream.close();
      return null;
    },
  };
}

// A file of the page's own storage, written as the run goes: the output on disk, not in
// memory, however large. One file a run; the run before's is removed. Where the run waits for
// its reads, a worker of its own writes the file, so that writing overlaps converting.
const storedPrefix = 'zel-output-';
let storedBefore = null;
async function stored(aside) {
  let root;
  try {
    root = await navigator.storage.getDirectory();
  } catch {
    return null;
  }
  const name = `${storedPrefix}${Date.now()}-${Math.random().toString(36).slice(2)}`;
  if (storedBefore) root.removeEntry(storedBefore).catch(() => {});
  storedBefore = name;
  if (aside) {
    const written = await storedAside(name).catch(() => null);
    if (written) return written;
  }
  const handle = await root.getFileHandle(name, { create: true });
  const access = await handle.createSyncAccessHandle();
  let at = 0;
  return {
    name,
    push(bytes) { at += access.write(bytes, { at }); },
    async result() {
      access.flush();
      access.close();
      return handle.getFile();
    },
  };
}

// The parts go to the writer and their buffers come back to be filled again; more than a few
// parts behind, the run waits at its next read (behind() gives the promise).
const writerName = 'zel-output-writer';
const partsBehind = 4;
const writtenFree = [];
async function storedAside(name) {
  const writer = helper(writerName);
  const free = writtenFree;
  let sent = 0;
  let caughtUp = null;
  let told;
  const opened = new Promise((resolve, reject) => { told = { opened: resolve, failed: reject }; });
  let closed;
  const file = new Promise((resolve, reject) => { closed = { file: resolve, failed: reject }; });
  const failed = (message) => {
    told.failed(new Error(message));
    closed.failed(new Error(message));
  };
  writer.onmessage = ({ data }) => {
    if (data.free) {
      free.push(data.free);
      --sent;
      if (caughtUp && sent < partsBehind) caughtUp();
    } else if (data.opened) {
      told.opened();
    } else if (data.file) {
      closed.file(data.file);
    } else {
      failed(data.failed);
    }
  };
  writer.onerror = () => failed('the output could not be stored');
  writer.postMessage({ open: name });
  await opened;
  return {
    push(bytes) {
      const part = free.pop() ?? new Uint8Array(partSize);
      part.set(bytes);
      ++sent;
      writer.postMessage({ part: part.subarray(0, bytes.length) }, [part.buffer]);
    },
    behind() {
      if (sent < partsBehind) return null;
      return new Promise((resolve) => {
        caughtUp = () => {
          caughtUp = null;
          resolve();
        };
      });
    },
    async result() {
      writer.postMessage({ close: true });
      return file;
    },
  };
}

// The writer's side: parts are written in the order they come, each buffer handed back.
function writeStored() {
  let handle;
  let access;
  let at = 0;
  self.onmessage = async ({ data }) => {
    try {
      if (data.open) {
        const root = await navigator.storage.getDirectory();
        handle = await root.getFileHandle(data.open, { create: true });
        access = await handle.createSyncAccessHandle();
        at = 0;
        self.postMessage({ opened: true });
      } else if (data.part) {
        at += access.write(data.part, { at });
        self.postMessage({ free: new Uint8Array(data.part.buffer) }, [data.part.buffer]);
      } else if (data.close) {
        access.flush();
        access.close();
        self.postMessage({ file: await handle.getFile() });
      }
    } catch (error) {
      self.postMessage({ failed: String(error && error.message || error) });
    }
  };
}

// What earlier pages left in their storage and no one holds.
async function removeStored() {
  try {
    const root = await navigator.storage.getDirectory();
    for await (const name of root.keys()) if (name.startsWith(storedPrefix)) root.removeEntry(name).catch(() => {});
  } catch {}
}

// A file converted by several workers at once, each the records that begin in its byte range,
// their outputs, stored as made, joined in file order: one run's bytes. Each range reads the
// file itself and finds its first record by a seek.
const leastRangeBytes = 16 << 20;
// Each worker holds an instance of the module and its blocks: so many stay within the page's
// memory.
const mostRanges = 6;
// Runs whose records are found only from the file's start, or that write elsewhere than
// standard output or no rows at all, run on one worker. The options are read as one line.
const wholeRun = / (--(output-dir|record-type|infer|explain|script|byte-range|file-trailer|length-field|help|version)|--header |-[nh] |--record-length[= ](?!\d+ ))/;
const optionLine = (request) => ` ${request.options.join(' ')} `;

// As many as --jobs asks for, else one a processor and a range worth a worker's start.
function rangeCount(request) {
  const line = optionLine(request);
  if (request.program !== 'zel-csv' || request.data instanceof Uint8Array || wholeRun.test(line) || (/ --rdw/.test(line) && !/ --bdw/.test(line))) return 1;
  const given = Number(/ --jobs[= ](\d+) /.exec(line)?.[1] ?? 0);
  const wanted = given > 0 ? given : Math.min(navigator.hardwareConcurrency || 1, Math.floor(request.data.size / leastRangeBytes));
  return Math.max(1, Math.min(wanted, mostRanges, request.data.size));
}

// The ranges' outcomes in file order up to the one that ends the run; null where their
// messages are not one run's (a note, or bad values kept), for one worker to run it again.
let rangeFiles = [];
async function convertInRanges(zel, request, count, post) {
  const root = await navigator.storage.getDirectory().catch(() => null);
  for (const name of rangeFiles) root?.removeEntry(name).catch(() => {});
  rangeFiles = [];
  const size = request.data.size;
  const started = performance.now();
  // Where a bad value is kept, each range counts its own in its message: not one run's.
  const stops = !/ --bad[= ](keep|empty) /.test(optionLine(request));
  const ranges = Array.from({ length: count }, (_, k) => ({ first: Math.floor((size * k) / count), done: 0, head: null, outcome: null }));
  let progressAt = started;
  let shown = false;
  // The first rows are those of the first ranges, up to one that ends the run.
  const show = (all) => {
    if (shown) return;
    const bytes = new Uint8Array(shownBytes);
    let length = 0;
    for (const range of ranges) {
      if (!range.head) return;
      const taken = range.head.subarray(0, shownBytes - length);
      bytes.set(taken, length);
      length += taken.length;
      const whole = range.outcome && range.outcome.status === 0 && range.outcome.stderr.length === 0;
      if (length === shownBytes || bytes.filter((byte) => byte === 10).length >= request.shownRows || (all && !whole)) break;
      if (!whole) return;
    }
    shown = true;
    post({ kind: 'rows', bytes: bytes.slice(0, length), at: performance.now() - started });
  };
  const workers = [];
  const starts = [];
  let here = null;
  // The other ranges start once the first rows show, which they would otherwise hold up.
  const startOthers = () => starts.splice(0).forEach((start) => start());
  let over = false;
  const settled = () => {
    for (let k = 0; k < count; ++k) {
      const done = ranges[k].outcome;
      if (!done) return undefined;
      if (done.failed) return null;
      if (done.status === 0 && done.stderr.length === 0) continue;
      return done.status !== 0 && stops ? { ranges: ranges.slice(0, k + 1), workers: count } : null;
    }
    return { ranges, workers: count };
  };
  const outcome = await new Promise((resolve) => {
    const settle = () => {
      const value = settled();
      if (value !== undefined) resolve(value);
      over = value !== undefined;
    };
    ranges.forEach((range, k) => {
      const end = k + 1 < count ? ranges[k + 1].first : size;
      const told = ({ data }) => {
        if (data.kind === 'progress') {
          range.done = Math.max(0, Math.min(end, data.done) - range.first);
          const now = performance.now();
          if (now - progressAt < progressEvery) return;
          progressAt = now;
          post({ kind: 'progress', done: ranges.reduce((sum, each) => sum + each.done, 0), total: size });
        } else if (data.kind === 'rows') {
          range.head = data.bytes;
          show(false);
          if (k === 0) startOthers();
        } else {
          if (data.name) rangeFiles.push(data.name);
          range.outcome = data.kind === 'done' ? data : { failed: true };
          show(false);
          settle();
          if (k === 0 && !over) startOthers();
        }
      };
      const part = { ...request, saveTo: undefined, options: ['--byte-range', `${range.first}:${end}`, ...request.options] };
      // The first range here, where the module is ready: its rows show as soon as one run's.
      if (k === 0) return void (here = convertRange(zel, part, (data) => told({ data }), true));
      starts.push(() => {
        const worker = new Worker(new URL(import.meta.url), { type: 'module', name: rangeName });
        workers.push(worker);
        worker.onmessage = told;
        worker.onerror = () => {
          range.outcome = { failed: true };
          settle();
        };
        worker.postMessage(part);
      });
    });
  });
  for (const worker of workers) worker.terminate();
  // The module here serves one run at a time.
  await here;
  if (outcome) show(true);
  return outcome;
}

// One range's run, its output stored in a file named in the outcome. A worker of several
// writes the file itself: a writer each would cost more memory than it saves time.
async function convertRange(zel, request, post, aside) {
  try {
    const sink = (await stored(aside && waitsFor(zel, request.data)).catch(() => null)) ?? inParts();
    const outcome = await convert(zel, request, post, sink);
    post({ kind: 'done', ...outcome, blob: await sink.result(), name: sink.name });
  } catch (error) {
    post({ kind: 'failed', message: String(error && error.message || error) });
  }
}

// The ranges' outputs as one, written where the request saves it.
async function joinedRanges(request, { ranges, workers }, post, started) {
  const blob = new Blob(ranges.map((range) => range.outcome.blob), { type: 'application/octet-stream' });
  if (request.saveTo) {
    const stream = await request.saveTo.createWritable();
    await stream.write(blob);
    await stream.close();
    post({ kind: 'saved' });
  }
  const last = ranges[ranges.length - 1].outcome;
  const size = ranges.reduce((sum, range) => sum + range.outcome.size, 0);
  post({ kind: 'done', status: last.status, stderr: last.stderr, size, took: performance.now() - started, check: null, blob: request.saveTo ? null : blob, workers });
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope && self.name === writerName) {
  writeStored();
} else if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope && self.name === readerName) {
  readBlocks();
} else if (inRange) {
  // Cleaning the storage is the starting worker's.
  const loaded = load();
  self.onmessage = async ({ data: request }) => convertRange(await loaded, request, (message) => self.postMessage(message), false);
} else if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const loaded = load();
  const cleaned = removeStored();
  self.onmessage = async ({ data: request }) => {
    const post = (message) => self.postMessage({ id: request.id, ...message });
    try {
      const started = performance.now();
      const zel = await loaded;
      await cleaned;
      const count = rangeCount(request);
      const ranges = count > 1 ? await convertInRanges(zel, request, count, post) : null;
      if (ranges) return void (await joinedRanges(request, ranges, post, started));
      const sink = request.saveTo ? savingTo(await request.saveTo.createWritable()) : (await stored(waitsFor(zel, request.data)).catch(() => null)) ?? inParts();
      const outcome = await convert(zel, request, post, sink);
      const blob = await sink.result();
      if (request.saveTo) post({ kind: 'saved' });
      // A run again on one worker took the ranges' time too.
      post({ kind: 'done', ...outcome, ...(count > 1 && { took: performance.now() - started }), blob });
    } catch (error) {
      post({ kind: 'failed', message: String(error && error.message || error) });
    }
  };
}
