// The whole-program cases of tests/cases/*.test and the gallery of examples/, read into plain
// objects that a page can be handed as JSON: bytes are kept as strings of one character a byte.
import { readdirSync, readFileSync, existsSync, statSync } from 'node:fs';
import { join } from 'node:path';

const binary = (buffer) => buffer.toString('latin1');

function unescape(text) {
  let bytes = '';
  for (let i = 0; i < text.length; ++i) {
    if (text[i] !== '\\' || i + 1 === text.length) {
      bytes += text[i];
      continue;
    }
    const next = text[++i];
    const simple = { r: '\r', n: '\n', t: '\t', 0: '\0', '\\': '\\', '"': '"' }[next];
    if (simple !== undefined) {
      bytes += simple;
    } else if (next === 'x' && /^[0-9a-fA-F]{2}$/.test(text.slice(i + 1, i + 3))) {
      bytes += String.fromCharCode(parseInt(text.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      throw new Error(`a bad escape \\${next}`);
    }
  }
  return bytes;
}

// Blank-separated words; a double-quoted stretch keeps its blanks and "" is an empty word.
function words(text) {
  const found = [];
  let i = 0;
  while (i < text.length) {
    if (text[i] === ' ') {
      ++i;
      continue;
    }
    let raw = '';
    let quoted = false;
    for (; i < text.length && (quoted || text[i] !== ' '); ++i) {
      if (text[i] === '\\' && i + 1 < text.length) raw += text[i] + text[++i];
      else if (text[i] === '"') quoted = !quoted;
      else raw += text[i];
    }
    found.push(unescape(raw));
  }
  return found;
}

// What an in-memory run cannot be given: the facts of a process's surroundings.
const cannotBeGiven = {
  stdout: 'its standard output is a device or a special pipe, which a run in memory has none of',
  nonblocking_stdin: 'its standard input is a non-blocking pipe',
  without: 'it starts without a standard handle',
  env: 'it sets the environment, which a run in memory has none of',
  windows_only: 'it holds on Windows only',
  command_line: 'it hands over a whole Windows command line',
  holds: 'it checks the bytes of a file the run writes, which this runner does not read back',
  outputDir: 'it makes a folder (--output-dir), which the module\'s in-memory files cannot',
  systemFile: 'it names a file of the system (/dev, /proc), which a run in memory has none of',
};
const systemFile = /(^|[\s"])\/(dev|proc)\//;

function parseCaseFile(stem, text) {
  const cases = [];
  let current = null;
  text.split('\n').forEach((line, index) => {
    if (line === '' || line.startsWith('#')) return;
    const blank = line.indexOf(' ');
    const keyword = blank < 0 ? line : line.slice(0, blank);
    const rest = blank < 0 ? '' : line.slice(blank + 1);
    if (keyword === 'case') {
      current = {
        name: `${stem}_${rest}`, origin: `${stem}.test:${index + 1}`, program: 'zel',
        args: ['s', 'd'], steps: [], stdin: '', stdout: '', stderr: '', status: 0, absent: [],
      };
      cases.push(current);
      return;
    }
    directive(current, keyword, rest, 1);
  });
  for (const c of cases) {
    if ([...c.args, c.stdin].some((word) => systemFile.test(word))) c.skip ??= cannotBeGiven.systemFile;
    if (c.args.some((word) => word.startsWith('--output-dir'))) c.skip ??= cannotBeGiven.outputDir;
  }
  return cases;
}

function directive(c, keyword, rest, times) {
  const text = () => unescape(rest).repeat(times);
  switch (keyword) {
    case 'repeat': {
      const [count, inner, ...more] = rest.split(' ');
      return directive(c, inner, more.join(' '), Number(count));
    }
    case 'script': return c.steps.push(['append', 's', text()]);
    case 'line': rest += '\\n'; return c.steps.push(['append', 's', text()]);
    case 'data': return c.steps.push(['append', 'd', text()]);
    case 'file': {
      const blank = rest.indexOf(' ');
      const name = words(blank < 0 ? rest : rest.slice(0, blank))[0];
      rest = blank < 0 ? '' : rest.slice(blank + 1);
      return c.steps.push(['append', name, text()]);
    }
    case 'stdin': c.stdin += text(); return;
    case 'out': c.stdout += text(); return;
    case 'err': c.stderr += text(); return;
    case 'args': c.args = words(rest); return;
    case 'dir': return c.steps.push(['dir', words(rest)[0]]);
    case 'readonly': return c.steps.push(['readonly', words(rest)[0]]);
    case 'absent': c.absent.push(words(rest)[0]); return;
    case 'symlink':
    case 'hardlink': {
      const [target, name] = words(rest);
      return c.steps.push([keyword, name, target]);
    }
    case 'program': c.program = rest; return;
    case 'status': c.status = Number(rest); return;
    case 'posix_only': c.posixOnly = rest; return;
    case 'stdout':
      if (rest !== 'pipe') c.skip ??= cannotBeGiven.stdout;
      return;
    default:
      if (!(keyword in cannotBeGiven) || keyword === 'systemFile' || keyword === 'outputDir') throw new Error(`${c.origin}: unknown directive ${keyword}`);
      c.skip ??= cannotBeGiven[keyword];
  }
}

function exampleCases(examples) {
  const cases = [];
  for (const name of readdirSync(examples).sort()) {
    const folder = join(examples, name);
    if (!statSync(folder).isDirectory()) continue;
    const has = (file) => existsSync(join(folder, file));
    const read = (file) => binary(readFileSync(join(folder, file)));
    const steps = readdirSync(folder).filter((file) => statSync(join(folder, file)).isFile())
      .sort().map((file) => ['append', file, read(file)]);
    const base = { steps, stdin: '', stderr: '', status: 0, absent: [], origin: folder };
    if (has('layout.csv') && has('data.txt') && has('expected.csv')) {
      const options = has('options.txt') ? read('options.txt').split(/\s+/).filter(Boolean) : [];
      cases.push({ ...base, name: `example_${name}`, program: 'zel-csv',
        args: [...options, 'layout.csv', 'data.txt'], stdout: read('expected.csv') });
      continue;
    }
    if (!has('script.zel') || !has('data.txt') || !has('expected.txt')) continue;
    cases.push({ ...base, name: `example_${name}`, program: 'zel',
      args: ['script.zel', 'data.txt'], stdout: read('expected.txt') });
    cases.push({ ...base, name: `example_${name}_checks_clean`, program: 'zel-check',
      args: ['script.zel', 'data.txt'], stdout: null });
    if (has('slip.zel')) {
      cases.push({ ...base, name: `example_${name}_slip`, program: 'zel',
        args: ['slip.zel', 'data.txt'], stdout: read('slip-output.txt') });
      cases.push({ ...base, name: `example_${name}_slip_warning`, program: 'zel-check',
        args: ['slip.zel'], stdout: read('slip-check.txt'), status: 1 });
    }
  }
  return cases;
}

export function readCases(sourceDir) {
  const caseDir = join(sourceDir, 'tests', 'cases');
  const cases = exampleCases(join(sourceDir, 'examples'));
  for (const file of readdirSync(caseDir).sort()) {
    if (!file.endsWith('.test')) continue;
    cases.push(...parseCaseFile(file.slice(0, -5), readFileSync(join(caseDir, file), 'latin1')));
  }
  return cases;
}
