// Headless Chromium through the page and the module: every case and gallery example through
// the module on a test page, then the page itself typed into and read back, and a screenshot.
// No request may leave the machine: any that is not for a file is refused and fails the test.
//   node browser.mjs SOURCE_DIR BUILD_DIR DRIVER_DIR
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, accessSync, constants, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { readCases } from './case-files.mjs';

const [sourceDir, buildDir, driverDir] = process.argv.slice(2).map((path) => resolve(path));
const puppeteer = createRequire(join(driverDir, 'package.json'))('puppeteer-core');

// ZEL_CHROMIUM names the browser; otherwise the first chromium on PATH.
function findChromium() {
  if (process.env.ZEL_CHROMIUM) return process.env.ZEL_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch {}
    }
  }
  throw new Error('no chromium on PATH; set ZEL_CHROMIUM to the browser to use');
}

const failures = [];
const check = (what, ok, detail = '') => {
  if (!ok) failures.push(`${what}${detail ? `: ${detail}` : ''}`);
};

const profile = mkdtempSync(join(tmpdir(), 'zel-chromium-'));
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  userDataDir: profile,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--allow-file-access-from-files',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});

async function openPage(url) {
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (/^(file|data|blob):/.test(request.url())) return request.continue();
    check('a request left the page', false, request.url());
    return request.abort();
  });
  page.on('pageerror', (error) => check('an error on the page', false, error.message));
  await page.goto(url);
  return page;
}

try {
  // The module's cases, in the page.
  const cases = readCases(sourceDir);
  const casePage = await openPage(pathToFileURL(join(buildDir, 'web-test', 'cases.html')).href);
  await casePage.waitForFunction(() => typeof window.runCases === 'function');
  const report = await casePage.evaluate((given) => window.runCases(given), cases);
  for (const [name, origin, faults] of report.failed) check(`case ${name} (${origin})`, false, faults.join('\n  '));
  check('cases ran', report.passed.length > 0);
  console.log(`in Chromium: ${report.passed.length} cases passed, ${report.failed.length} failed, ${report.skipped.length} skipped`);

  // The page: a script typed, then a layout; the output read from under the rulers.
  const page = await openPage(pathToFileURL(join(buildDir, 'web', 'index.html')).href);
  await page.setViewport({ width: 1280, height: 800 });
  await page.waitForSelector('body[data-ready=true]');
  const runsNow = () => page.$eval('body', (body) => Number(body.dataset.runs ?? 0));
  const settle = async (before) => page.waitForFunction((n) => Number(document.body.dataset.runs) > n, {}, before);
  const replace = async (selector, text) => {
    const before = await runsNow();
    await page.click(selector);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    await settle(before);
  };
  const output = () => page.$eval('#output', (element) => element.textContent);

  // Every control is reached by the keyboard alone, and each has a label.
  const reached = [];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.value));
  }
  for (const id of ['zel', 'script', 'data', 'data-file', 'download', 'share']) {
    check(`the keyboard reaches ${id}`, reached.includes(id), reached.join(' '));
  }
  const unlabelled = await page.$$eval('textarea, input, select', (controls) => controls
    .filter((control) => control.labels.length === 0 && !control.getAttribute('aria-label')).map((c) => c.id || c.name));
  check('every control has a label', unlabelled.length === 0, unlabelled.join(' '));

  await replace('#data', '00042Anne      Smith\n00043Bob       Jones\n');
  await replace('#script', 'K,\n16:20\n6:9\n');
  check('zel output in the page', (await output()) === 'Smith,Anne\nJones,Bob ', JSON.stringify(await output()));
  check('a column ruler', (await page.$eval('#ruler', (e) => e.textContent)).includes('1234567890'));
  check('zel-check listing in the page', (await page.$eval('#listing', (e) => e.textContent)).includes('entries'));
  await replace('#script', 'K,\n16:20\n m6:9\n');
  const warnings = await page.$$eval('#warnings button', (buttons) => buttons.map((b) => b.textContent));
  check('a zel-check warning at its line and column', warnings.some((w) => w.startsWith('line 3, column 1:')), JSON.stringify(warnings));
  const marks = await page.$$eval('#script-marks mark', (found) => found.map((m) => m.dataset.line));
  check('the warning marked in the script at its line', marks.includes('3'), JSON.stringify(marks));
  await page.screenshot({ path: join(buildDir, 'web-page.png') });
  await replace('#script', 'K,\n16:20\n6:9\n');

  // The download holds the output's exact bytes, line ends and trailing blank included.
  const downloads = join(profile, 'downloads');
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#download');
  const downloaded = join(downloads, 'output.txt');
  for (let waited = 0; waited < 5000 && !existsSync(downloaded); waited += 100) await new Promise((done) => setTimeout(done, 100));
  const saved = existsSync(downloaded) ? readFileSync(downloaded, 'latin1') : null;
  check('the download holds the exact output', saved === 'Smith,Anne\r\nJones,Bob \r\n', JSON.stringify(saved));

  await page.click('input[value=csv]');
  await replace('#layout', 'column,start,length\nid,1,5\nfirst,6,10\nlast,16,5\n');
  check('zel-csv output in the page', (await output()) === 'id,first,last\n00042,Anne,Smith\n00043,Bob,Jones', JSON.stringify(await output()));

  // The share link holds the layout and not the data.
  await page.click('#share');
  const link = await page.evaluate(() => location.href);
  check('the share link holds the layout', decodeURIComponent(link).includes('first,6,10'), link);
  check('the share link holds no data', !decodeURIComponent(link).includes('Anne'), link);
  const shared = await openPage(link);
  await shared.waitForSelector('body[data-ready=true]');
  check('a shared link opens the layout', (await shared.$eval('#layout', (e) => e.value)).includes('first,6,10'));
  await shared.close();
  await page.bringToFront();

  // Re-converting a 10,000-record file must keep up with typing, with either tool.
  const record = '00042Anne      Smith\n';
  await page.$eval('#data', (element, text) => {
    element.value = text;
    element.dispatchEvent(new Event('input'));
  }, record.repeat(10000));
  for (const [tool, bytes] of [['zel', 12 * 10000], ['csv', 18 * 10000 + 15]]) {
    const before = await runsNow();
    await page.click(`input[value=${tool}]`);
    await settle(before);
    const status = await page.$eval('#status', (e) => e.textContent);
    const [, size, took] = /, (\d+) bytes, (\d+) ms/.exec(status);
    console.log(`10,000 records through ${tool} in the page: ${status}`);
    check(`10,000 records through ${tool}`, Number(size) === bytes, status);
    check(`10,000 records through ${tool} within 100 ms`, Number(took) <= 100, status);
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

for (const failure of failures) console.log(`FAILED ${failure}`);
process.exitCode = failures.length === 0 ? 0 : 1;
