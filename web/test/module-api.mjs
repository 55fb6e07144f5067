// The module's interface under Node: wrong calls are TypeErrors, every failure of a run is a
// status and a message, the streaming entry gives the bytes of the whole-file one, and the
// ruler is zel-check's.
//   node module-api.mjs SOURCE_DIR MODULE
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [sourceDir, modulePath] = process.argv.slice(2);
const { load } = await import(pathToFileURL(modulePath).href);
const zel = await load();
const decoder = new TextDecoder();
const failures = [];
const check = (what, ok, detail = '') => { if (!ok) failures.push(`${what}${detail ? `: ${detail}` : ''}`); };

const layout = 'name,first,last\nid,1,3\n';
for (const [what, call] of [
  ['zelCsv without data', () => zel.zelCsv(layout)],
  ['zelCsv with options as one string', () => zel.zelCsv(layout, 'abc\n', '--header')],
  ['zelCsv with a number for data', () => zel.zelCsv(layout, 42)],
  ['zel without a script', () => zel.zel(undefined, 'abc\n')],
  ['zelCheck with options as one string', () => zel.zelCheck('1:3\n', null, '--json')],
  ['zelCsvStream without a source', () => zel.zelCsvStream(layout, null, () => {})],
  ['zelCsvStream without an output', () => zel.zelCsvStream(layout, { size: 0, read: () => new Uint8Array(0) })],
  ['run of no such program', () => zel.run('zel-nothing')],
  ['a ruler of a negative width', () => zel.ruler(-1)],
  ['a ruler of a width given as text', () => zel.ruler('40')],
]) {
  let thrown = null;
  try {
    call();
  } catch (error) {
    thrown = error;
  }
  check(`${what} is a TypeError`, thrown instanceof TypeError, String(thrown));
}

// A source that fails mid-file (a file changed on disk under the page) ends the run with a
// status and a message; the module runs on afterwards.
const broken = zel.zelCsvStream(layout, {
  size: 1 << 20,
  read(at) {
    if (at > 0) throw new Error('the file could not be read');
    return new TextEncoder().encode('abc\n'.repeat(100));
  },
}, () => {});
check('a failing source gives a status', broken.status !== 0, String(broken.status));
check('a failing source gives a message', decoder.decode(broken.stderr).includes('the file could not be read'), decoder.decode(broken.stderr));
const after = zel.zelCsv(layout, 'abc\n');
check('the module runs on after a failure', after.status === 0 && decoder.decode(after.stdout) === 'id\r\nabc\r\n', decoder.decode(after.stdout));

// The ruler is zel-check's own: tens as whole numbers ending over their column, so the
// hundredth column's reads 10.
for (const [columns, expected] of [
  [0, ''],
  [3, '123\n'],
  [21, '         1         2\n123456789012345678901\n'],
]) {
  check(`the ruler of ${columns} columns`, zel.ruler(columns) === expected, JSON.stringify(zel.ruler(columns)));
}
const [tens, ones] = zel.ruler(100).split('\n');
check('the ruler numbers the hundredth column 10', tens.endsWith('9        10') && ones.length === 100, tens);

// Blocks of any size, as a file read in pieces gives them, make the whole-file bytes.
const example = join(sourceDir, 'examples', 'bank-export-csv');
const data = readFileSync(join(example, 'data.txt'));
const expected = readFileSync(join(example, 'expected.csv'));
const options = readFileSync(join(example, 'options.txt'), 'utf8').split(/\s+/).filter(Boolean);
for (const piece of [1, 7, 4096]) {
  const pieces = [];
  const result = zel.zelCsvStream(readFileSync(join(example, 'layout.csv')), {
    size: data.length,
    read: (at, length) => data.subarray(at, at + Math.min(length, piece)),
  }, (bytes) => pieces.push(bytes.slice()), options);
  const joined = Buffer.concat(pieces);
  check(`the stream in pieces of ${piece} bytes gives the example's bytes`, result.status === 0 && joined.equals(expected), decoder.decode(result.stderr));
}

for (const failure of failures) console.log(`FAILED ${failure}`);
process.exitCode = failures.length === 0 ? 0 : 1;
