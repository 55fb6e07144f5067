// One conversion at a time for the page, away from what the reader sees: the data is read in
// blocks as the records need them and the output leaves as it is made, so a file of any size
// runs in the memory of a block. The page keeps what it shows; the whole output goes to a file
// being saved, or to a file of the page's own storage on disk, or where there is none to a Blob
// built in parts.
import { load } from './zel.mjs';

const blockSize = 4 << 20;
const blocksAhead = 2;
const partSize = 8 << 20;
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

// A file read ahead while the module converts, for a run that may wait for a read: the blocks
// after the one being converted are on their way, so reading and converting overlap. A read
// gives at most the rest of its block.
function aheadOf(file) {
  const blocks = new Map();
  const start = (at) => {
    if (at < file.size && !blocks.has(at)) blocks.set(at, file.slice(at, at + blockSize).arrayBuffer().then((bytes) => new Uint8Array(bytes)));
  };
  let shown = null;
  let shownAt = -1;
  return {
    size: file.size,
    read(at, length) {
      const first = at - (at % blockSize);
      if (first === shownAt) return shown.subarray(at - first, at - first + length);
      for (const kept of blocks.keys()) if (kept < first) blocks.delete(kept);
      for (let ahead = 0; ahead <= blocksAhead; ++ahead) start(first + ahead * blockSize);
      return blocks.get(first).then((bytes) => {
        blocks.delete(first);
        shown = bytes;
        shownAt = first;
        return bytes.subarray(at - first, at - first + length);
      });
    },
  };
}

// Runs one request, says how it goes through post(message) and hands the whole output to
// sink.push(bytes) as it is made (each view valid during the call only); returns the outcome.
export function convert(zel, request, post, sink) {
  const waits = zel.runWaiting && !(request.data instanceof Uint8Array);
  const source = waits ? aheadOf(request.data) : sourceOf(request.data);
  const started = performance.now();
  let told = started;
  const read = (at, length) => {
    const now = performance.now();
    if (now - told >= progressEvery) {
      told = now;
      post({ kind: 'progress', done: at, total: source.size });
    }
    return source.read(at, length);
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

// A file of the page's own storage, written synchronously as the run goes: the output on disk,
// not in memory, however large. One file a run; the run before's is removed.
const storedPrefix = 'zel-output-';
let storedBefore = null;
async function stored() {
  let root;
  try {
    root = await navigator.storage.getDirectory();
  } catch {
    return null;
  }
  const name = `${storedPrefix}${Date.now()}-${Math.random().toString(36).slice(2)}`;
  const handle = await root.getFileHandle(name, { create: true });
  const access = await handle.createSyncAccessHandle();
  if (storedBefore) root.removeEntry(storedBefore).catch(() => {});
  storedBefore = name;
  let at = 0;
  return {
    push(bytes) { at += access.write(bytes, { at }); },
    async result() {
      access.flush();
      access.close();
      return handle.getFile();
    },
  };
}

// What earlier pages left in their storage and no one holds.
async function removeStored() {
  try {
    const root = await navigator.storage.getDirectory();
    for await (const name of root.keys()) if (name.startsWith(storedPrefix)) root.removeEntry(name).catch(() => {});
  } catch {}
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const loaded = load();
  const cleaned = removeStored();
  self.onmessage = async ({ data: request }) => {
    const post = (message) => self.postMessage({ id: request.id, ...message });
    try {
      const zel = await loaded;
      await cleaned;
      const sink = request.saveTo ? savingTo(await request.saveTo.createWritable()) : (await stored().catch(() => null)) ?? inParts();
      const outcome = await convert(zel, request, post, sink);
      const blob = await sink.result();
      if (request.saveTo) post({ kind: 'saved' });
      post({ kind: 'done', ...outcome, blob });
    } catch (error) {
      post({ kind: 'failed', message: String(error && error.message || error) });
    }
  };
}
