// The npm package: packed by npm pack, installed from the tarball with no network, and run
// in Node on a gallery example.
//   node package.mjs SOURCE_DIR PACKAGE_DIR NPM
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [sourceDir, packageDir, npm] = process.argv.slice(2).map((path, i) => (i < 2 ? resolve(path) : path));
const work = mkdtempSync(join(tmpdir(), 'zel-package-'));
try {
  const tarball = execFileSync(npm, ['pack', '--silent', '--pack-destination', work, packageDir], { encoding: 'utf8' })
    .trim().split('\n').pop();
  const user = join(work, 'user');
  mkdirSync(user);
  writeFileSync(join(user, 'package.json'), '{"name": "user", "private": true, "type": "module"}');
  execFileSync(npm, ['install', '--offline', '--no-audit', '--no-fund', join(work, tarball)], { cwd: user, stdio: 'inherit' });
  const installed = readdirSync(join(user, 'node_modules', 'zel-wasm')).sort();
  if (installed.join(' ') !== 'README.md package.json zel.mjs zel.wasm') throw new Error(`the package holds ${installed}`);

  const example = join(sourceDir, 'examples', 'bank-statement');
  writeFileSync(join(user, 'run.mjs'), `
    import { readFileSync } from 'node:fs';
    import { load } from 'zel-wasm';
    const zel = await load();
    const result = zel.zel(readFileSync(${JSON.stringify(join(example, 'script.zel'))}), readFileSync(${JSON.stringify(join(example, 'data.txt'))}));
    process.stdout.write(result.stdout);
    process.exitCode = result.status;
  `);
  const output = execFileSync(process.execPath, ['run.mjs'], { cwd: user });
  if (!output.equals(readFileSync(join(example, 'expected.txt')))) throw new Error('the installed package gave other bytes than expected.txt');
  console.log(`${tarball}: installed offline, and gave the gallery example's bytes`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
