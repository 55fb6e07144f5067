// One conversion at a time for the page, away from what the reader sees: the data is read in
// blocks as the records need them and the output leaves as it is made, so a file of any size
// runs in the memory of a block. The page keeps what it shows; the whole output goes to a Blob
// built in parts (whose bytes the browser may keep outside the page) or to a file being saved.
import { load } from './zel.mjs';

const blockSize = 4 << 20;
const partSize = 8 << 20;
const shownBytes = 256 << 10;
const progressEvery = 100; // ms

// The data as the programs read it: bytes typed into the page, or a file read a block at a
// time where the worker may read synchronously.
function sourceOf(data) {
  if (data instanceof Uint8Array) return { size: data.length, read: (at, length) => data.subarray(at, at + length) };
  const reader = new FileReaderSync();
  let blockAt = 0;
  let block = new Uint8Array(0);
  return {
    size: data.size,
    read(at, length) {
      if (at < blockAt || at + length > blockAt + block.length) {
        blockAt = at;
        block = new Uint8Array(reader.readAsArrayBuffer(data.slice(at, at + Math.max(length, blockSize))));
      }
      return block.subarray(at - blockAt, at - blockAt + length);
    },
  };
}

// Runs one request and says how it goes through post(message); save, if given, is a writable
// stream that the whole output is written to as it is made.
export function convert(zel, request, post, save) {
  const source = sourceOf(request.data);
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
  const parts = [];
  const part = new Uint8Array(partSize);
  let partLength = 0;
  let total = 0;
  const flush = () => {
    if (partLength === 0) return;
    if (save) save.push(part.slice(0, partLength));
    else parts.push(new Blob([part.subarray(0, partLength)]));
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
  const result = zel.run(request.program, {
    args: [...request.options, given[0][0], 'data.txt'],
    files: given,
    prepare: (folder) => folder.source('data.txt', source.size, read),
    output,
  });
  sendHead();
  flush();
  const check = request.program === 'zel'
    ? zel.zelCheck(request.text, source.size <= request.checkedBytes ? source.read(0, source.size).slice() : undefined)
    : null;
  post({
    kind: 'done',
    status: result.status,
    stderr: result.stderr,
    size: total,
    took: performance.now() - started,
    blob: save ? null : new Blob(parts, { type: 'application/octet-stream' }),
    check: check && { stdout: check.stdout, stderr: check.stderr, status: check.status },
  });
}

// A writable file stream takes the parts in order; each write waits for the one before.
function savingTo(stream) {
  let last = Promise.resolve();
  return {
    push(bytes) { last = last.then(() => stream.write(bytes)); },
    close() { return last.then(() => stream.close()); },
  };
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const loaded = load();
  self.onmessage = async ({ data: request }) => {
    const post = (message) => self.postMessage({ id: request.id, ...message });
    try {
      const zel = await loaded;
      const save = request.saveTo ? savingTo(await request.saveTo.createWritable()) : null;
      convert(zel, request, post, save);
      if (save) await save.close();
      if (save) post({ kind: 'saved' });
    } catch (error) {
      post({ kind: 'failed', message: String(error && error.message || error) });
    }
  };
}
