// The file system calls the C library makes, answered from files held in memory: a folder
// tree of plain files, folders and symbolic links that the module's caller fills before each
// run. A file may instead be read on demand (read(at, length)) or hand what is written to it
// on (write(bytes)), so that a run streams through data of any size. Much smaller than a general file system, and all the programs need. Errors are the
// system's numbers as the C library here knows them.
mergeInto(LibraryManager.library, {
  // The reader of files too, for a caller that lets the module wait for a read.
  $ZelFiles__postset: 'Module["zelFiles"] = ZelFiles; Module["zelFileRead"] = _fd_read;',
  $ZelFiles: {
    root: null,
    cwd: '/',
    descriptors: [],
    nextInode: 1,
    node: function (kind, extra) {
      return Object.assign({ kind, inode: ZelFiles.nextInode++, mode: kind === 'dir' ? 0o755 : 0o644 }, extra);
    },
    reset: function () {
      ZelFiles.root = ZelFiles.node('dir', { entries: new Map() });
      ZelFiles.cwd = '/';
      ZelFiles.descriptors = [];
      // The three standard descriptors stand open and empty; runs use files of their own.
      for (let fd = 0; fd < 3; ++fd) ZelFiles.descriptors[fd] = { node: ZelFiles.node('device'), position: 0, readable: true, writable: true };
    },
    // The node a path leads to, or a negative error; parent: the folder that holds it, and
    // the name there, for a file to be created.
    walk: function (path, followLast) {
      if (path.length === 0) return { error: -44 };
      if (path.length > 4095) return { error: -37 };
      let parts = (path[0] === '/' ? path : ZelFiles.cwd + '/' + path).split('/');
      const trailingSlash = path.endsWith('/');
      let stack = [ZelFiles.root];
      let links = 0;
      for (let i = 0; i < parts.length; ++i) {
        const name = parts[i];
        if (name === '' || name === '.') continue;
        if (name === '..') {
          if (stack.length > 1) stack.pop();
          continue;
        }
        const folder = stack[stack.length - 1];
        if (folder.kind !== 'dir') return { error: -54 };
        const found = folder.entries.get(name);
        const last = parts.slice(i + 1).every((rest) => rest === '' || rest === '.');
        if (!found) return last ? { error: -44, parent: folder, name, trailingSlash } : { error: -44 };
        if (found.kind === 'link' && (!last || followLast || trailingSlash)) {
          if (++links > 40) return { error: -32 };
          const target = found.target.split('/');
          if (found.target[0] === '/') stack = [ZelFiles.root];
          parts = [...target, ...parts.slice(i + 1)];
          i = -1;
          continue;
        }
        stack.push(found);
      }
      const node = stack[stack.length - 1];
      if (trailingSlash && node.kind !== 'dir') return { error: -54 };
      return { node };
    },
    path: function (pointer) {
      let text = '';
      for (let at = pointer; HEAPU8[at] !== 0; ++at) text += String.fromCharCode(HEAPU8[at]);
      return text;
    },
    stat: function (node, buffer) {
      const size = node.kind === 'file' ? node.size : node.kind === 'link' ? node.target.length : 4096;
      const type = { file: 0o100000, dir: 0o040000, link: 0o120000, device: 0o020000 }[node.kind];
      HEAP32.fill(0, buffer >> 2, (buffer >> 2) + 22);
      HEAP32[buffer >> 2] = 1;
      HEAP32[(buffer + 8) >> 2] = node.inode;
      HEAP32[(buffer + 12) >> 2] = type | node.mode;
      HEAP32[(buffer + 16) >> 2] = 1;
      HEAP32[(buffer + 40) >> 2] = size;
      HEAP32[(buffer + 44) >> 2] = Math.floor(size / 4294967296);
      HEAP32[(buffer + 48) >> 2] = 4096;
      HEAP32[(buffer + 52) >> 2] = Math.ceil(size / 512);
      HEAP32[(buffer + 80) >> 2] = node.inode;
      return 0;
    },
    open: function (path, flags) {
      const create = flags & 0x40;
      const access = flags & 3;
      const found = ZelFiles.walk(path, true);
      let node = found.node;
      if (!node) {
        if (!create || !found.parent || found.trailingSlash) return found.error;
        node = ZelFiles.node('file', { bytes: new Uint8Array(0), size: 0 });
        found.parent.entries.set(found.name, node);
      } else if (node.kind === 'dir' && access !== 0) {
        return -31;
      } else if (node.kind !== 'dir' && flags & 0x10000) {
        return -54;
      }
      if (node.read && access !== 0) return -2;
      if (node.kind === 'file' && flags & 0x200 && access !== 0) node.size = 0;
      let fd = 0;
      while (ZelFiles.descriptors[fd]) ++fd;
      ZelFiles.descriptors[fd] = { node, position: 0, readable: access !== 1, writable: access !== 0 };
      return fd;
    },
    write: function (open, bytes) {
      const node = open.node;
      const end = open.position + bytes.length;
      if (end > node.bytes.length) {
        const grown = new Uint8Array(Math.max(end, node.bytes.length * 2, 4096));
        grown.set(node.bytes.subarray(0, node.size));
        node.bytes = grown;
      }
      node.bytes.set(bytes, open.position);
      open.position = end;
      node.size = Math.max(node.size, end);
    },
  },

  __syscall_open__deps: ['$ZelFiles'],
  __syscall_open: function (path, flags, varargs) {
    return ZelFiles.open(ZelFiles.path(path), flags);
  },
  __syscall_fstat64__deps: ['$ZelFiles'],
  __syscall_fstat64: function (fd, buffer) {
    const open = ZelFiles.descriptors[fd];
    return open ? ZelFiles.stat(open.node, buffer) : -8;
  },
  __syscall_stat64__deps: ['$ZelFiles'],
  __syscall_stat64: function (path, buffer) {
    const found = ZelFiles.walk(ZelFiles.path(path), true);
    return found.node ? ZelFiles.stat(found.node, buffer) : found.error;
  },
  __syscall_lstat64__deps: ['$ZelFiles'],
  __syscall_lstat64: function (path, buffer) {
    const found = ZelFiles.walk(ZelFiles.path(path), false);
    return found.node ? ZelFiles.stat(found.node, buffer) : found.error;
  },
  __syscall_fstatat64__deps: ['$ZelFiles'],
  __syscall_fstatat64: function (dirfd, path, buffer, flags) {
    const found = ZelFiles.walk(ZelFiles.path(path), !(flags & 0x100));
    return found.node ? ZelFiles.stat(found.node, buffer) : found.error;
  },
  __syscall_fcntl64__deps: ['$ZelFiles'],
  __syscall_fcntl64: function (fd, command, varargs) {
    const open = ZelFiles.descriptors[fd];
    if (!open) return -8;
    if (command === 3) return open.readable && open.writable ? 2 : open.writable ? 1 : 0;
    return 0;
  },
  __syscall_ioctl__deps: ['$ZelFiles'],
  __syscall_ioctl: function (fd, request, varargs) {
    return ZelFiles.descriptors[fd] ? -59 : -8;
  },
  // Memory never makes a reader or writer wait.
  __syscall_poll: function (fds, count, timeout) {
    for (let i = 0; i < count; ++i) HEAP16[(fds + 8 * i + 6) >> 1] = HEAP16[(fds + 8 * i + 4) >> 1];
    return count;
  },
  fd_read__deps: ['$ZelFiles'],
  fd_read: function (fd, vectors, count, done) {
    const open = ZelFiles.descriptors[fd];
    if (!open || !open.readable) return 8;
    const node = open.node;
    if (node.kind === 'dir') return 31;
    let total = 0;
    // What a read gave, put where the vector points; false where the vector is not filled.
    const take = (read, at, length, wanted) => {
      const taken = Math.min(wanted, read.length);
      HEAPU8.set(read.subarray(0, taken), at);
      open.position += taken;
      total += taken;
      return taken === length;
    };
    for (let i = 0; i < count && node.kind === 'file'; ++i) {
      const at = HEAP32[(vectors + 8 * i) >> 2];
      const length = HEAP32[(vectors + 8 * i + 4) >> 2];
      const wanted = Math.max(0, Math.min(length, node.size - open.position));
      const read = node.read ? node.read(open.position, wanted) : node.bytes.subarray(open.position, open.position + wanted);
      // A read still on its way: the module waits for it where the caller runs it so (see
      // zel-api.js), and a short read ends the call.
      if (typeof read.then === 'function') {
        return read.then((bytes) => {
          take(bytes, at, length, wanted);
          HEAP32[done >> 2] = total;
          return 0;
        });
      }
      if (!take(read, at, length, wanted)) break;
    }
    HEAP32[done >> 2] = total;
    return 0;
  },
  fd_write__deps: ['$ZelFiles'],
  fd_write: function (fd, vectors, count, done) {
    const open = ZelFiles.descriptors[fd];
    if (!open || !open.writable) return 8;
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const at = HEAP32[(vectors + 8 * i) >> 2];
      const length = HEAP32[(vectors + 8 * i + 4) >> 2];
      if (open.node.write) {
        if (length > 0) open.node.write(HEAPU8.subarray(at, at + length));
      } else if (open.node.kind === 'file') {
        ZelFiles.write(open, HEAPU8.subarray(at, at + length));
      }
      total += length;
    }
    HEAP32[done >> 2] = total;
    return 0;
  },
  fd_close__deps: ['$ZelFiles'],
  fd_close: function (fd) {
    if (!ZelFiles.descriptors[fd]) return 8;
    delete ZelFiles.descriptors[fd];
    return 0;
  },
  fd_seek__deps: ['$ZelFiles'],
  fd_seek: function (fd, low, high, whence, result) {
    const open = ZelFiles.descriptors[fd];
    if (!open) return 8;
    if (open.node.kind !== 'file') return 70;
    const offset = high * 4294967296 + (low >>> 0);
    const position = (whence === 0 ? 0 : whence === 1 ? open.position : open.node.size) + offset;
    if (position < 0) return 28;
    open.position = position;
    HEAP32[result >> 2] = position;
    HEAP32[(result + 4) >> 2] = Math.floor(position / 4294967296);
    return 0;
  },
  fd_fdstat_get__deps: ['$ZelFiles'],
  fd_fdstat_get: function (fd, buffer) {
    const open = ZelFiles.descriptors[fd];
    if (!open) return 8;
    HEAPU8.fill(0, buffer, buffer + 24);
    HEAP8[buffer] = { file: 4, dir: 3, link: 7, device: 2 }[open.node.kind];
    return 0;
  },
});
