// Runs the cases of case-files.mjs through the module, in Node or in a page alike, and says
// which ones gave other bytes or another status than expected.
const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const text = (array) => Array.from(array, (b) => String.fromCharCode(b)).join('');

// The first difference and a little around it, with the bytes escaped as the case files do.
function shown(value) {
  return value.replace(/[^\x20-\x7e]|\\/g, (c) => ({ '\r': '\\r', '\n': '\\n', '\t': '\\t', '\\': '\\\\' }[c]
    ?? `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`));
}
function difference(what, expected, actual) {
  let at = 0;
  while (at < expected.length && expected[at] === actual[at]) ++at;
  const from = Math.max(0, at - 30);
  return `${what} differs at byte ${at}:\n  expected ${shown(expected.slice(from, at + 50))}\n  actual   ${shown(actual.slice(from, at + 50))}`;
}

function prepare(c) {
  return (folder) => {
    for (const [kind, name, value] of c.steps) {
      if (kind === 'append') folder.appendFile(bytes(name), bytes(value));
      else if (kind === 'dir') folder.mkdir(bytes(name));
      else if (kind === 'readonly') folder.chmod(bytes(name), 0o444);
      else if (kind === 'symlink') folder.symlink(bytes(value), bytes(name));
      else if (kind === 'hardlink') folder.link(bytes(value), bytes(name));
    }
  };
}

export function runCase(zel, c) {
  if (c.parseError) return [`the case file is malformed: ${c.parseError}`];
  const result = zel.run(c.program, { args: c.args.map(bytes), stdin: bytes(c.stdin), prepare: prepare(c) });
  const faults = [];
  const stdout = text(result.stdout);
  const stderr = text(result.stderr);
  if (c.stdout !== null && stdout !== c.stdout) faults.push(difference('standard output', c.stdout, stdout));
  if (stderr !== c.stderr) faults.push(difference('standard error', c.stderr, stderr));
  if (result.status !== c.status) faults.push(`exit status ${result.status}, expected ${c.status}`);
  for (const name of c.absent) {
    if (result.folder.exists(bytes(name))) faults.push(`${name} exists`);
  }
  for (const [name, expected] of c.holds) {
    const held = result.folder.readFile(bytes(name));
    if (held === null) faults.push(`${name} is no file after the run`);
    else if (text(held) !== expected) faults.push(difference(name, expected, text(held)));
  }
  return faults;
}

// {passed, skipped: [[name, reason]], failed: [[name, origin, faults]]}
export function runCases(zel, cases) {
  const report = { passed: [], skipped: [], failed: [] };
  for (const c of cases) {
    const reason = c.skip;
    if (reason) {
      report.skipped.push([c.name, reason]);
      continue;
    }
    let faults;
    try {
      faults = runCase(zel, c);
    } catch (error) {
      faults = [`the run threw ${error && error.stack || error}`];
    }
    if (faults.length === 0) report.passed.push(c.name);
    else report.failed.push([c.name, c.origin, faults]);
  }
  return report;
}
