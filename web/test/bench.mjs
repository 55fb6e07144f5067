// The page over a large file in headless Chromium, against the native program: how soon the
// first rows show, how fast the whole file converts, and the most memory the renderer (where
// the page's worker runs too) holds meanwhile. The file is made for the run and deleted after.
//   node bench.mjs BUILD_DIR DRIVER_DIR NATIVE_ZEL_CSV [MEGABYTES]
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, writeFileSync, openSync, closeSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { bankLayout, rendererMemory, writeRecords } from './page-files.mjs';

const [buildDir, driverDir, native] = process.argv.slice(2, 5).map((path) => resolve(path));
const megabytes = Number(process.argv[5] ?? 1024);
const puppeteer = createRequire(join(driverDir, 'package.json'))('puppeteer-core');
const folder = mkdtempSync(join(tmpdir(), 'zel-bench-'));
const data = join(folder, 'data.txt');
const layout = join(folder, 'layout.csv');
const mb = (bytes) => (bytes / 1e6).toFixed(0);

try {
  const { records, bytes } = writeRecords(data, megabytes << 20);
  writeFileSync(layout, bankLayout);
  // The native program as it runs by default, on every core, and on one as the page does.
  const nativeBestOf = (options) => {
    let best = Infinity;
    for (let i = 0; i < 3; ++i) {
      const out = openSync('/dev/null', 'w');
      const started = process.hrtime.bigint();
      const run = spawnSync(native, [...options, layout, data], { stdio: ['ignore', out, 'inherit'] });
      best = Math.min(best, Number(process.hrtime.bigint() - started) / 1e9);
      closeSync(out);
      if (run.status !== 0) throw new Error(`the native program ended with ${run.status}`);
    }
    return best;
  };
  const nativeBest = nativeBestOf([]);
  const oneCoreBest = nativeBestOf(['--jobs', '1']);

  const browser = await puppeteer.launch({
    executablePath: process.env.ZEL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--disable-gpu', '--allow-file-access-from-files', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  try {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(buildDir, 'web', 'index.html')).href);
    await page.waitForSelector('body[data-ready=true]');
    await page.click('input[value=csv]');
    await page.$eval('#layout', (element, text) => {
      element.value = text;
      element.dispatchEvent(new Event('input'));
    }, bankLayout);
    await page.waitForFunction(() => document.body.dataset.busy === 'false');
    const pid = browser.process().pid;
    const resting = rendererMemory(pid);
    const runs = await page.$eval('body', (body) => Number(body.dataset.runs));
    let most = resting;
    let firstRows = null;
    const started = performance.now();
    await (await page.$('#data-file')).uploadFile(data);
    for (;;) {
      most = Math.max(most, rendererMemory(pid));
      const [rows, count] = await page.evaluate(() => [document.querySelectorAll('#table tbody tr').length, Number(document.body.dataset.runs)]);
      if (firstRows === null && rows > 0) firstRows = performance.now() - started;
      if (count > runs) break;
      await new Promise((done) => setTimeout(done, 50));
    }
    const whole = (performance.now() - started) / 1000;
    const status = await page.$eval('#status', (e) => e.textContent);
    console.log(`${records} records, ${mb(bytes)} MB (${bytes} bytes): ${status}`);
    console.log(`native: ${nativeBest.toFixed(2)} s, ${mb(bytes / nativeBest)} MB/s; on one core ${oneCoreBest.toFixed(2)} s, ${mb(bytes / oneCoreBest)} MB/s (best of 3 each)`);
    console.log(`page: first rows in ${firstRows?.toFixed(0)} ms, the whole file in ${whole.toFixed(2)} s, ${mb(bytes / whole)} MB/s, ${(nativeBest / whole).toFixed(2)} of the native speed, ${(oneCoreBest / whole).toFixed(2)} of its speed on one core`);
    console.log(`load average: ${loadavg().map((load) => load.toFixed(1)).join(', ')}`);
    console.log(`renderer memory: ${mb(resting)} MB at rest, at most ${mb(most)} MB`);
  } finally {
    await browser.close();
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
