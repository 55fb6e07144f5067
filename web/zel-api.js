// The module's own interface, after the compiled core: load() gives the three programs as
// functions of bytes. Each run gets a fresh folder in the in-memory file system, and its
// standard input, output and error are files there, so every byte comes back as written.
// Every failure comes back as a status and a message on standard error; only a call made
// wrongly throws.

const programs = { zel: 0, 'zel-check': 1, 'zel-csv': 2 };
const standardFolder = '/.zel-standard';
const standardFiles = ['in', 'out', 'err'].map((name) => `${standardFolder}/${name}`);
const runFolder = '/run';
// A status that no program gives: the module itself stopped, not the program.
const internalFailureStatus = 70;
const encoder = new TextEncoder();

function bytesOf(value, what = 'zel: expected a Uint8Array or a string') {
  if (typeof value === 'string') return encoder.encode(value);
  if (value instanceof Uint8Array) return value;
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  throw new TypeError(what);
}
const maybeBytes = (value) => (value == null ? new Uint8Array(0) : bytesOf(value));

function wordsOf(options) {
  if (!Array.isArray(options)) throw new TypeError('zel: options are an array of words, such as ["--header"]');
  return options.map((word) => bytesOf(word, 'zel: each option is a string or a Uint8Array'));
}

function isNode() {
  return typeof process === 'object' && process !== null && typeof process.versions?.node === 'string';
}

// A page opened from file:// may read a sibling file only by XMLHttpRequest, not by fetch.
function readByRequest(url) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', url.href, true);
    request.responseType = 'arraybuffer';
    request.onload = () => (request.status === 200 || request.status === 0) && request.response
      ? resolve(request.response)
      : reject(new Error(`zel: cannot read ${url.href}`));
    request.onerror = () => reject(new Error(`zel: cannot read ${url.href}`));
    request.send();
  });
}

async function wasmBytes() {
  const url = new URL('zel.wasm', import.meta.url);
  if (url.protocol === 'file:') {
    if (isNode()) {
      const { readFile } = await import('node:fs/promises');
      return readFile(url);
    }
    return readByRequest(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`zel: cannot read ${url.href}: ${response.status}`);
  return response.arrayBuffer();
}

// Names are bytes to the programs; a string name is taken as UTF-8.
function nameOf(value) {
  return String.fromCharCode(...bytesOf(value));
}

// Where the engine lets WebAssembly wait for a promise, a read of a file may be one: the run
// then waits in the middle of the module while the data is on its way, and the caller's other
// work goes on (a worker reading its next block meanwhile). Such a read stops any run not
// started to wait, so runs that wait get an instance of their own.
const canWait = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';

// A fresh instance of the compiled core; synchronous where asked, so that a run that broke an
// instance can be followed by the next run at once.
function instantiate(compiled, synchronous, waiting = false) {
  // The factory fills the object it is given as it starts: started synchronously, it is ready
  // when the call returns.
  const core = {
    instantiateWasm(imports, receive) {
      if (waiting) {
        const [space] = Object.keys(imports);
        const own = { ...imports[space] };
        for (const name of Object.keys(own)) if (own[name] === core.zelFileRead) own[name] = new WebAssembly.Suspending(own[name]);
        imports = { ...imports, [space]: own };
      }
      if (synchronous) receive(new WebAssembly.Instance(compiled, imports));
      else WebAssembly.instantiate(compiled, imports).then(receive);
      return {};
    },
    print() {},
    printErr() {},
  };
  const ready = createZelCore(core);
  return synchronous ? core : ready;
}

// The run entry that may wait: the core's function of that name is the module's own export once
// it has been called (before, a stand-in that looks the export up), and a call without its
// standard files only tells that it could not start.
function waitingEntry(core) {
  if (!canWait) return null;
  core._zel_web_run(0, 0, 0, 0);
  return WebAssembly.promising(core._zel_web_run);
}

function makeRunner(compiled, first) {
  // By whether their runs wait.
  const cores = [first, null];
  let files = first.zelFiles;

  // After a trap the instance's memory is not to be trusted: the next run gets a new one. The
  // one for runs that wait is made at the first.
  function renew(waiting) {
    try {
      const fresh = instantiate(compiled, true, waiting);
      return typeof fresh._zel_web_run === 'function' && fresh.calledRun ? fresh : null;
    } catch {
      return null;
    }
  }

  // The folder of a run, for its caller to fill: names relative to it, parents made first.
  const folder = {
    writeFile(name, bytes) {
      const fd = files.open(nameOf(name), 0x241);
      if (fd < 0) throw new Error(`zel: cannot write ${name}`);
      files.write(files.descriptors[fd], maybeBytes(bytes));
      delete files.descriptors[fd];
    },
    appendFile(name, bytes) {
      const found = files.walk(nameOf(name), true);
      const old = found.node && found.node.kind === 'file' ? found.node.bytes.subarray(0, found.node.size) : new Uint8Array(0);
      const added = maybeBytes(bytes);
      const joined = new Uint8Array(old.length + added.length);
      joined.set(old);
      joined.set(added, old.length);
      folder.writeFile(name, joined);
    },
    readFile(name) {
      const found = files.walk(nameOf(name), true);
      return found.node && found.node.bytes ? found.node.bytes.slice(0, found.node.size) : null;
    },
    exists(name) {
      return files.walk(nameOf(name), false).node !== undefined;
    },
    add(name, node) {
      const found = files.walk(nameOf(name), false);
      if (found.node || !found.parent) throw new Error(`zel: cannot make ${name}`);
      found.parent.entries.set(found.name, node);
    },
    mkdir(name) {
      folder.add(name, files.node('dir', { entries: new Map() }));
    },
    symlink(target, name) {
      folder.add(name, files.node('link', { target: nameOf(target) }));
    },
    link(target, name) {
      const found = files.walk(nameOf(target), false);
      if (!found.node) throw new Error(`zel: no ${target} to link to`);
      folder.add(name, found.node);
    },
    chmod(name, mode) {
      const found = files.walk(nameOf(name), true);
      if (!found.node) throw new Error(`zel: no ${name}`);
      found.node.mode = mode;
    },
    // A file whose bytes are read on demand, read(at, length) giving at most length bytes:
    // a file of any size, never held whole.
    source(name, size, read) {
      folder.add(name, files.node('file', { size, read }));
    },
  };

  // One run of a program in a fresh folder. files: [name, bytes] pairs written in order;
  // prepare(folder), called after them, for anything else the run needs to find there;
  // output(bytes), if given, takes standard output as it is written instead of a file, each
  // view valid only during the call.
  function run(program, options = {}) {
    return runIn(program, options, false);
  }

  // The same, as a promise, where a file's read(at, length) may give a promise of its bytes:
  // the module waits for them. Only where the engine lets it wait.
  function runWaiting(program, options = {}) {
    return runIn(program, options, true);
  }

  function runIn(program, { args = [], files: given = [], stdin, prepare, output } = {}, waiting) {
    const index = programs[program];
    if (index === undefined) throw new TypeError(`zel: no program ${program}`);
    const words = [...standardFiles.map((name) => bytesOf(name)), ...wordsOf(args)];
    if (output !== undefined && typeof output !== 'function') throw new TypeError('zel: output is a function of bytes');
    const kind = Number(waiting);
    if (!cores[kind]) cores[kind] = renew(waiting);
    const core = cores[kind];
    if (!core) {
      const failed = { stdout: new Uint8Array(0), stderr: encoder.encode(`${program}: internal error: the module could not start again\n`), status: internalFailureStatus, folder };
      return waiting ? Promise.resolve(failed) : failed;
    }
    files = core.zelFiles;
    files.reset();
    folder.mkdir(standardFolder);
    folder.mkdir(runFolder);
    folder.writeFile(standardFiles[0], maybeBytes(stdin));
    // A file, not a device: a character device would count as a terminal, written a line at a
    // time.
    if (output) folder.add(standardFiles[1], files.node('file', { size: 0, write: output }));
    files.cwd = runFolder;
    for (const [name, bytes] of given) folder.writeFile(name, bytes);
    if (prepare) prepare(folder);

    let text = 0;
    let table = 0;
    const finished = (status) => {
      core._free(table);
      core._free(text);
      return {
        stdout: output ? new Uint8Array(0) : folder.readFile(standardFiles[1]),
        stderr: folder.readFile(standardFiles[2]),
        status,
        folder,
      };
    };
    // The run stopped inside the module (memory ran out, or a fault): what it wrote stands,
    // and the message says why there is no more.
    const stopped = (trap) => {
      const said = folder.readFile(standardFiles[2]) ?? new Uint8Array(0);
      const message = encoder.encode(`${program}: the run stopped: ${trap && trap.message || String(trap)}\n`);
      const stderr = new Uint8Array(said.length + message.length);
      stderr.set(said);
      stderr.set(message, said.length);
      const stdout = output ? new Uint8Array(0) : folder.readFile(standardFiles[1]) ?? new Uint8Array(0);
      if (cores[kind] === core) cores[kind] = null;
      return { stdout, stderr, status: internalFailureStatus, folder };
    };
    try {
      const total = words.reduce((sum, word) => sum + word.length + 1, 0);
      text = core._malloc(total);
      table = core._malloc(words.length * 8);
      const pointers = table >> 2;
      const lengths = pointers + words.length;
      let at = text;
      words.forEach((word, i) => {
        core.HEAPU8.set(word, at);
        core.HEAPU8[at + word.length] = 0;
        core.HEAP32[pointers + i] = at;
        core.HEAP32[lengths + i] = word.length;
        at += word.length + 1;
      });
      const call = [index, words.length, table, table + words.length * 4];
      if (!waiting) return finished(core._zel_web_run(...call));
      core.zelWaitingRun ??= waitingEntry(core);
      return core.zelWaitingRun(...call).then(finished, stopped);
    } catch (error) {
      return waiting ? Promise.resolve(stopped(error)) : stopped(error);
    }
  }

  const needed = (value, what) => {
    if (value == null) throw new TypeError(`zel: ${what} is missing; give a Uint8Array or a string`);
    return bytesOf(value, `zel: ${what} is a Uint8Array or a string`);
  };
  const withData = (data, name) => (data == null ? [] : [[name, bytesOf(data)]]);
  return {
    run,
    ...(canWait ? { runWaiting } : {}),
    zel(script, data, stdin) {
      const given = [['script.zel', needed(script, 'the script')], ...withData(data, 'data.txt')];
      return run('zel', { args: ['script.zel', ...given.slice(1).map(([name]) => name)], files: given, stdin });
    },
    zelCsv(layout, data, options = []) {
      const given = [['layout.csv', needed(layout, 'the layout')], ['data.txt', needed(data, 'the data')]];
      return run('zel-csv', { args: [...wordsOf(options), 'layout.csv', 'data.txt'], files: given });
    },
    // A data file of any size, read in blocks as the records need it, and the CSV handed out
    // as it is made: source is {size, read(at, length)}, output(bytes) takes each piece.
    zelCsvStream(layout, source, output, options = []) {
      const given = [['layout.csv', needed(layout, 'the layout')]];
      if (source == null || typeof source.read !== 'function' || !(source.size >= 0)) {
        throw new TypeError('zel: the data source is {size, read(at, length)}');
      }
      if (typeof output !== 'function') throw new TypeError('zel: output is a function of bytes');
      return run('zel-csv', {
        args: [...wordsOf(options), 'layout.csv', 'data.txt'],
        files: given,
        prepare: (folder) => folder.source('data.txt', source.size, source.read),
        output,
      });
    },
    zelCheck(script, data, options = []) {
      const given = [['script.zel', needed(script, 'the script')], ...withData(data, 'data.txt')];
      return run('zel-check', { args: [...wordsOf(options), 'script.zel', ...given.slice(1).map(([name]) => name)], files: given });
    },
    // zel-check's column ruler for columns 1 to columns: its lines, tens first where there are
    // ten columns, each ending in a line feed.
    ruler(columns) {
      if (!Number.isInteger(columns) || columns < 0) throw new TypeError('zel: the ruler takes a whole number of columns');
      if (!cores[0]) cores[0] = renew(false);
      const core = cores[0];
      if (!core || columns === 0) return '';
      const room = 2 * columns + 2;
      const out = core._malloc(room);
      const length = Math.min(room, core._zel_web_ruler(columns, out, room));
      const text = String.fromCharCode(...core.HEAPU8.subarray(out, out + length));
      core._free(out);
      return text;
    },
  };
}

let loading = null;

// Resolves to {zel, zelCsv, zelCsvStream, zelCheck, run, ruler}, and runWaiting where the engine lets
// the module wait for a read. The WebAssembly file is read from beside this module unless its
// bytes are given.
export function load({ wasm } = {}) {
  if (!loading) {
    loading = (async () => {
      const compiled = await WebAssembly.compile(wasm ? bytesOf(wasm) : new Uint8Array(await wasmBytes()));
      return makeRunner(compiled, await instantiate(compiled, false));
    })();
    loading.catch(() => { loading = null; });
  }
  return loading;
}
