// The module's own interface, after the compiled core: load() gives the three programs as
// functions of bytes. Each run gets a fresh folder in the in-memory file system, and its
// standard input, output and error are files there, so every byte comes back as written.

const programs = { zel: 0, 'zel-check': 1, 'zel-csv': 2 };
const standardFolder = '/.zel-standard';
const standardFiles = ['in', 'out', 'err'].map((name) => `${standardFolder}/${name}`);
const runFolder = '/run';
const encoder = new TextEncoder();

function bytesOf(value) {
  if (value == null) return new Uint8Array(0);
  if (typeof value === 'string') return encoder.encode(value);
  if (value instanceof Uint8Array) return value;
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  throw new TypeError('zel: expected a Uint8Array or a string');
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

function makeRunner(core) {
  const files = core.zelFiles;

  // The folder of a run, for its caller to fill: names relative to it, parents made first.
  const folder = {
    writeFile(name, bytes) {
      const fd = files.open(nameOf(name), 0x241);
      if (fd < 0) throw new Error(`zel: cannot write ${name}`);
      files.write(files.descriptors[fd], bytesOf(bytes));
      delete files.descriptors[fd];
    },
    appendFile(name, bytes) {
      const found = files.walk(nameOf(name), true);
      const old = found.node && found.node.kind === 'file' ? found.node.bytes.subarray(0, found.node.size) : new Uint8Array(0);
      const joined = new Uint8Array(old.length + bytesOf(bytes).length);
      joined.set(old);
      joined.set(bytesOf(bytes), old.length);
      folder.writeFile(name, joined);
    },
    readFile(name) {
      const found = files.walk(nameOf(name), true);
      return found.node && found.node.kind === 'file' ? found.node.bytes.slice(0, found.node.size) : null;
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
  };

  // One run of a program in a fresh folder. files: [name, bytes] pairs written in order;
  // prepare(folder), called after them, for anything else the run needs to find there.
  function run(program, { args = [], files: given = [], stdin, prepare } = {}) {
    const index = programs[program];
    if (index === undefined) throw new Error(`zel: no program ${program}`);
    files.reset();
    folder.mkdir(standardFolder);
    folder.mkdir(runFolder);
    folder.writeFile(standardFiles[0], stdin);
    files.cwd = runFolder;
    for (const [name, bytes] of given) folder.writeFile(name, bytes);
    if (prepare) prepare(folder);

    const words = [...standardFiles, ...args].map(bytesOf);
    const total = words.reduce((sum, word) => sum + word.length + 1, 0);
    const text = core._malloc(total);
    const table = core._malloc(words.length * 8);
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
    let status;
    try {
      status = core._zel_web_run(index, words.length, table, table + words.length * 4);
    } finally {
      core._free(table);
      core._free(text);
    }
    return {
      stdout: folder.readFile(standardFiles[1]),
      stderr: folder.readFile(standardFiles[2]),
      status,
      folder,
    };
  }

  const withData = (data, name) => (data == null ? [] : [name]);
  return {
    run,
    zel(script, data, stdin) {
      return run('zel', {
        args: ['script.zel', ...withData(data, 'data.txt')],
        files: [['script.zel', script], ...(data == null ? [] : [['data.txt', data]])],
        stdin,
      });
    },
    zelCsv(layout, data, options = []) {
      return run('zel-csv', {
        args: [...options, 'layout.csv', 'data.txt'],
        files: [['layout.csv', layout], ['data.txt', data]],
      });
    },
    zelCheck(script, data, options = []) {
      return run('zel-check', {
        args: [...options, 'script.zel', ...withData(data, 'data.txt')],
        files: [['script.zel', script], ...(data == null ? [] : [['data.txt', data]])],
      });
    },
  };
}

let loading = null;

// Resolves to {zel, zelCsv, zelCheck, run}. The WebAssembly file is read from beside this
// module unless its bytes are given.
export function load({ wasm } = {}) {
  if (!loading) {
    loading = (async () => {
      const core = await createZelCore({
        wasmBinary: wasm ? bytesOf(wasm) : new Uint8Array(await wasmBytes()),
        print() {},
        printErr() {},
      });
      return makeRunner(core);
    })();
    loading.catch(() => { loading = null; });
  }
  return loading;
}
