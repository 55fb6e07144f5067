// Headless Chromium through the page and the module: every case and gallery example through
// the module on a test page, then the page itself typed into and read back, checked by axe in
// each state, at a phone's width, and over a file of 200 MB in flat memory.
// No request may leave the machine: any that is not for a file is refused and fails the test.
//   node browser.mjs CASES_JSON BUILD_DIR DRIVER_DIR
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, accessSync, constants, existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { readCases } from './case-files.mjs';
import { bankLayout, bankRecord, rendererMemory, writeRecords } from './page-files.mjs';

const [casesFile, buildDir, driverDir] = process.argv.slice(2).map((path) => resolve(path));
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

const axeSource = readFileSync(join(driverDir, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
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

// Every rule of axe that applies, in the page's state of the moment.
async function axeFinds(page, state) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  check(`axe finds nothing ${state}`, found.length === 0, found.join('\n  '));
}

try {
  // The module's cases, in the page.
  const cases = readCases(casesFile);
  const casePage = await openPage(pathToFileURL(join(buildDir, 'web-test', 'cases.html')).href);
  await casePage.waitForFunction(() => typeof window.runCases === 'function');
  const report = await casePage.evaluate((given) => window.runCases(given), cases);
  for (const [name, origin, faults] of report.failed) check(`case ${name} (${origin})`, false, faults.join('\n  '));
  check('cases ran', report.passed.length > 0);
  console.log(`in Chromium: ${report.passed.length} cases passed, ${report.failed.length} failed, ${report.skipped.length} skipped`);
  await casePage.close();

  // The page: a script typed, then a layout; the output read from under the rulers.
  const page = await openPage(pathToFileURL(join(buildDir, 'web', 'index.html')).href);
  await page.setViewport({ width: 1280, height: 800 });
  await page.waitForSelector('body[data-ready=true]');
  const runsNow = () => page.$eval('body', (body) => Number(body.dataset.runs ?? 0));
  const settle = async (before) => page.waitForFunction((n) => Number(document.body.dataset.runs) > n && document.body.dataset.busy === 'false', {}, before);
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
  await axeFinds(page, 'as the page opens');

  await replace('#data', '00042Anne      Smith\n00043Bob       Jones\n');
  await replace('#script', 'K,\n16:20\n6:9\n');
  check('zel output in the page', (await output()) === 'Smith,Anne\nJones,Bob ', JSON.stringify(await output()));
  check('a column ruler', (await page.$eval('#ruler', (e) => e.textContent)).includes('1234567890'));
  check('zel-check listing in the page', (await page.$eval('#listing', (e) => e.textContent)).includes('entries'));
  await replace('#script', 'K,\n16:20\n m6:9\n');
  const warnings = await page.$$eval('#warnings button', (buttons) => buttons.map((b) => b.textContent));
  check('a zel-check warning at its line and column', warnings.some((w) => w.startsWith('line 3, column 1:')), JSON.stringify(warnings));
  check('a warning\'s fix stands with it, and nothing more', warnings.length === 1 && /\nfix: .*\.$/.test(warnings[0]), JSON.stringify(warnings));
  const marks = await page.$$eval('#script-marks mark', (found) => found.map((m) => m.dataset.line));
  check('the warning marked in the script at its line', marks.includes('3'), JSON.stringify(marks));
  await page.screenshot({ path: join(buildDir, 'web-page.png') });
  await axeFinds(page, 'with a warning');
  await replace('#script', 'K,\n16:20\n6:9\n');

  // The download holds the output's exact bytes, line ends and trailing blank included.
  const downloads = join(profile, 'downloads');
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.evaluate(() => { delete window.showSaveFilePicker; });
  await page.click('#download');
  const downloaded = join(downloads, 'output.txt');
  for (let waited = 0; waited < 5000 && !existsSync(downloaded); waited += 100) await new Promise((done) => setTimeout(done, 100));
  const saved = existsSync(downloaded) ? readFileSync(downloaded, 'latin1') : null;
  check('the download holds the exact output', saved === 'Smith,Anne\r\nJones,Bob \r\n', JSON.stringify(saved));

  await page.click('input[value=csv]');
  await replace('#layout', 'column,start,length\nid,1,5\nfirst,6,10\nlast,16,5\n');
  const table = () => page.$$eval('#table tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  check('zel-csv rows in a table, the header row apart', JSON.stringify(await table()) === JSON.stringify([['id', 'first', 'last'], ['00042', 'Anne', 'Smith'], ['00043', 'Bob', 'Jones']]), JSON.stringify(await table()));
  check('the header row in the table head', (await page.$$eval('#table thead th', (cells) => cells.length)) === 3);
  await page.click('#as-text');
  check('zel-csv output as plain text a click away', (await output()) === 'id,first,last\n00042,Anne,Smith\n00043,Bob,Jones', JSON.stringify(await output()));
  await page.click('#as-text');
  await axeFinds(page, 'with a table of rows');

  // The ruler over the data shades the layout's fields and names the one under the caret.
  const shaded = await page.$$eval('#ruler span[data-field]', (spans) => [...new Set(spans.map((s) => s.dataset.field))]);
  check('the ruler shades each field of the layout', shaded.join() === '0,1,2', shaded.join());
  await page.focus('#data');
  await page.evaluate(() => { const data = document.getElementById('data'); data.setSelectionRange(7, 7); });
  await page.keyboard.press('ArrowRight');
  const named = await page.$eval('#field-note', (e) => e.textContent);
  check('the field under the caret named', named.startsWith('Column 9: first, columns 6-15'), named);

  // The editor and the layout's text, each kept in step with the other.
  const editorValues = () => page.$$eval('#editor tbody input', (inputs) => inputs.map((i) => i.value));
  await replace('#layout', 'name,first,last,description\nid,1,5,the key\nfirst,6,15\nlast,16,20\n');
  check('the editor follows the text', (await editorValues()).slice(0, 3).join() === 'id,1,5', (await editorValues()).join());
  const before = await runsNow();
  await page.click('#editor tbody tr:nth-child(2) input[data-column=last]', { clickCount: 3 });
  await page.keyboard.type('10');
  await settle(before);
  const layoutText = await page.$eval('#layout', (e) => e.value);
  check('the text follows the editor, its other columns kept', layoutText.includes('first,6,10') && layoutText.includes('id,1,5,the key'), JSON.stringify(layoutText));

  // A bad value is marked in its cell with the message; a failure replaces the old output.
  await replace('#options', '--bad=keep');
  await replace('#layout', 'name,first,last,type\nid,1,5,integer\nfirst,6,15\n');
  await replace('#data', '00042Anne\n0004xBob\n');
  const bad = await page.$$eval('#table td.bad', (cells) => cells.map((cell) => cell.textContent));
  check('the bad value marked in its cell with the message', bad.length === 1 && bad[0].startsWith('0004x') && bad[0].includes('bad value'), JSON.stringify(bad));
  await axeFinds(page, 'with a bad value marked');
  await replace('#layout', 'name,first\nid,x\n');
  check('a failure leaves no old output', (await page.$$eval('#table tr', (rows) => rows.length)) === 0 && (await output()) === '');
  check('a failure told in the status', await page.$eval('#status', (e) => e.className === 'failed' && e.textContent.includes('exit status 2')));
  check('a failure told in the messages', (await page.$eval('#messages', (e) => e.textContent)).includes('layout.csv'));
  await axeFinds(page, 'with a failure');

  // The example, and a layout drafted from its data.
  let count = await runsNow();
  await page.click('#example');
  await settle(count);
  check('the example converts', (await table()).length === 4, JSON.stringify(await table()));
  count = await runsNow();
  await page.click('#infer');
  await settle(count);
  const drafted = await editorValues();
  check('--infer fills the editor', drafted.length >= 6 && drafted[0] === 'field_1', drafted.join());
  await axeFinds(page, 'with a drafted layout');

  // At a phone's width every text wraps: nothing is wider than the screen.
  await page.setViewport({ width: 360, height: 800 });
  await replace('#layout', 'name,first,last\nan_uncommonly_long_field_name_that_goes_on_and_on_and_on,1,900000000000\n');
  const widest = await page.evaluate(() => document.documentElement.scrollWidth);
  check('the page fits a 360 px screen', widest <= 360, `${widest} px`);
  await page.screenshot({ path: join(buildDir, 'web-page-360.png'), fullPage: true });
  await axeFinds(page, 'at a phone\'s width');
  await page.setViewport({ width: 1280, height: 800 });

  // The share link holds the layout and not the data.
  await page.click('#example');
  await page.click('#share');
  const link = await page.evaluate(() => location.href);
  check('the share link holds the layout', decodeURIComponent(link).includes('holder,7,22'), link);
  check('the share link holds no data', !decodeURIComponent(link).includes('Ada'), link);
  const shared = await openPage(link);
  await shared.waitForSelector('body[data-ready=true]');
  check('a shared link opens the layout', (await shared.$eval('#layout', (e) => e.value)).includes('holder,7,22'));
  await shared.close();
  await page.bringToFront();

  // Re-converting a 10,000-record file must keep up with typing, with either tool.
  const record = '00042Anne      Smith\n';
  await replace('#layout', 'column,start,length\nid,1,5\nfirst,6,10\nlast,16,5\n');
  count = await runsNow();
  await page.$eval('#data', (element, text) => {
    element.value = text;
    element.dispatchEvent(new Event('input'));
  }, record.repeat(10000));
  await settle(count);
  for (const [tool, bytes] of [['zel', 12 * 10000], ['csv', 18 * 10000 + 15]]) {
    count = await runsNow();
    await page.click(`input[value=${tool}]`);
    await settle(count);
    const status = await page.$eval('#status', (e) => e.textContent);
    const [, size, took] = /, (\d+) bytes, (\d+) ms/.exec(status) ?? [];
    console.log(`10,000 records through ${tool} in the page: ${status}`);
    check(`10,000 records through ${tool}`, Number(size) === bytes, status);
    check(`10,000 records through ${tool} within 100 ms`, Number(took) <= 100, status);
  }

  // An opened file of many megabytes: the first rows at once, a progress bar and a cancel
  // button, the renderer's memory flat while the whole file converts, the download whole.
  await page.click('input[value=csv]');
  await replace('#layout', bankLayout);
  // On two workers, whatever the machine's cores: each worker's module and buffers cost the
  // same for any file, and on many cores they would fill the bound that tells flat memory from
  // an output kept whole. The ranges' bytes are checked on four workers below.
  const twoWorkers = await runsNow();
  await page.$eval('#options', (element) => {
    element.value = '--jobs 2';
    element.dispatchEvent(new Event('input'));
  });
  await settle(twoWorkers);
  const big = join(profile, 'big.txt');
  const { records, bytes: bigBytes } = writeRecords(big, 192 << 20);
  const rowBytes = (n) => `${String(n).padStart(10, '0')},Ada Wren,-285.23,2024-01-15,EUR\r\n`.length;
  const resting = rendererMemory(browser.process().pid);
  count = await runsNow();
  const input = await page.$('#data-file');
  await input.uploadFile(big);
  await page.waitForFunction(() => document.querySelectorAll('#table tbody tr').length > 0 && !document.getElementById('running').hidden);
  check('a progress bar and a cancel button while it converts', await page.$eval('#cancel', (e) => e.offsetParent !== null));
  let most = resting;
  while (await runsNow() === count) {
    most = Math.max(most, rendererMemory(browser.process().pid));
    await new Promise((done) => setTimeout(done, 50));
  }
  const status = await page.$eval('#status', (e) => e.textContent);
  console.log(`${records} records, ${bigBytes} bytes, in the page: ${status}; the renderer at rest ${resting} bytes, at most ${most}`);
  check('the whole file converted', status.includes(`${'account,holder,amount,booked,currency\r\n'.length + records * rowBytes(1)} bytes`), status);
  check('the page shows only its first rows', (await page.$$eval('#table tbody tr', (rows) => rows.length)) === 499);
  // Flat: it grows by less than the file or its output, either of which a page that kept it
  // would hold whole. Output parts on their way to the browser's store take up to about half
  // the file when the machine is busy; the bound of 300 MB at 1 GB is bench.mjs's to measure.
  check('the renderer\'s memory flat', most - resting < bigBytes * 0.6, `${resting} at rest, ${most} at most`);
  await axeFinds(page, 'over an opened file');

  // The download holds the whole output (a Blob built in parts where no file can be saved).
  await page.evaluate(() => { delete window.showSaveFilePicker; });
  const wholeDownload = join(downloads, 'output.csv');
  await page.click('#download');
  for (let waited = 0; waited < 20000 && !(existsSync(wholeDownload) && statSync(wholeDownload).size > 0 && !existsSync(`${wholeDownload}.crdownload`)); waited += 100) await new Promise((done) => setTimeout(done, 100));
  // Its bytes, not only its size: the file was read in blocks, by a worker of its own where the
  // module may wait for its reads, and records cross the blocks' edges.
  const whole = existsSync(wholeDownload) ? readFileSync(wholeDownload) : Buffer.alloc(0);
  const row = `${String(1).padStart(10, '0')},Ada Wren,-285.23,2024-01-15,EUR\r\n`;
  check('the download holds the whole output', whole.equals(Buffer.from(`account,holder,amount,booked,currency\r\n${row.repeat(records)}`, 'latin1')), String(whole.length));
  rmSync(wholeDownload, { force: true });

  // Where the browser saves to a file of one's choosing, the output is written to it as made.
  await page.evaluate(async () => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle('chosen.csv', { create: true });
    window.showSaveFilePicker = async () => handle;
  });
  count = await runsNow();
  await page.click('#download');
  await settle(count);
  const chosen = await page.evaluate(async () => (await (await (await navigator.storage.getDirectory()).getFileHandle('chosen.csv')).getFile()).size);
  check('the output written whole to the file chosen', chosen === 39 + records * rowBytes(1), String(chosen));
  check('the page tells it is saved', (await page.$eval('#share-note', (e) => e.textContent)) === 'The output is saved.');
  await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('chosen.csv'));
  await page.evaluate(() => { delete window.showSaveFilePicker; });
  rmSync(big, { force: true });

  // On several workers, each converting the records that begin in its byte range, a file gives
  // one run's rows, bytes and message: the first bad value in file order stops it, whichever
  // range it falls in, and the rows after it are left out. Where bad values are kept, each range
  // would count only its own: one worker converts the file again.
  const rangedRecords = 130000;
  const runOf = async (options) => {
    const before = await runsNow();
    await page.$eval('#options', (element, text) => {
      element.value = text;
      element.dispatchEvent(new Event('input'));
    }, options);
    await settle(before);
    const wholeDownload = join(downloads, 'output.csv');
    await page.click('#download');
    for (let waited = 0; waited < 20000 && !(existsSync(wholeDownload) && !existsSync(`${wholeDownload}.crdownload`)); waited += 100) await new Promise((done) => setTimeout(done, 100));
    const bytes = existsSync(wholeDownload) ? readFileSync(wholeDownload) : null;
    rmSync(wholeDownload, { force: true });
    return {
      workers: await page.$eval('body', (body) => body.dataset.workers),
      shown: await page.$eval('#status', (e) => e.textContent.replace(/, \d+ ms$/, '')),
      messages: await page.$eval('#messages', (e) => e.textContent),
      rows: await page.$$eval('#table tbody tr', (rows) => rows.map((row) => row.textContent).join('\n')),
      bytes,
    };
  };
  for (const [what, bad, kept, workers] of [
    ['a bad value near the end', [125000], '', '4'],
    ['the first of two bad values, in the second range', [40000, 125000], '', '4'],
    ['a bad value in the first rows', [7], '', '4'],
    ['bad values kept', [40000, 125000], '--bad=keep', '1'],
  ]) {
    const record = (k) => (bad.includes(k) ? bankRecord(k).replace('0000028523-', '00000x8523-') : bankRecord(k));
    // A name of its own: a file chosen again under the same name is no change to the page.
    const ranged = join(profile, `ranged-${bad.join('-')}${kept}.txt`);
    writeFileSync(ranged, Array.from({ length: rangedRecords }, (_, k) => record(k + 1)).join(''));
    count = await runsNow();
    await input.uploadFile(ranged);
    await settle(count);
    const one = await runOf(`--jobs 1 ${kept}`);
    const several = await runOf(`--jobs 4 ${kept}`);
    check(`${what}: the workers`, one.workers === '1' && several.workers === workers, `${one.workers} and ${several.workers}`);
    check(`${what}: a bad value told`, one.messages.includes('bad value'), one.messages);
    for (const part of ['shown', 'messages', 'rows']) check(`${what}: ${part} on several workers as on one`, several[part] === one[part], `${JSON.stringify(several[part]).slice(0, 300)}, one worker: ${JSON.stringify(one[part]).slice(0, 300)}`);
    check(`${what}: the download on several workers as on one`, one.bytes !== null && several.bytes?.equals(one.bytes), `${several.bytes?.length} bytes, one worker ${one.bytes?.length}`);
    rmSync(ranged, { force: true });
  }
  count = await runsNow();
  await page.$eval('#options', (element) => {
    element.value = '';
    element.dispatchEvent(new Event('input'));
  });
  await settle(count);

  // Cancel stops a long run at once, on every worker it runs on.
  const other = join(profile, 'other.txt');
  writeRecords(other, 192 << 20);
  const workersNow = () => browser.targets().filter((target) => target.url().endsWith('zel-worker.js')).length;
  const idle = workersNow();
  count = await runsNow();
  await input.uploadFile(other);
  await page.waitForFunction(() => document.querySelectorAll('#table tbody tr').length > 0 && !document.getElementById('running').hidden);
  // The other ranges' workers start once the first rows show.
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  for (let waited = 0; cores > 1 && waited < 3000 && workersNow() <= idle; waited += 50) await new Promise((done) => setTimeout(done, 50));
  const busy = workersNow();
  check('a long run on several workers', cores === 1 || busy > idle, `${idle} workers at rest, ${busy} converting`);
  await page.click('#cancel');
  await settle(count);
  check('cancel tells it stopped', (await page.$eval('#status', (e) => e.textContent)).startsWith('Cancelled'));
  await new Promise((done) => setTimeout(done, 500));
  console.log(`cancel: ${idle} workers at rest, ${busy} converting, ${workersNow()} after`);
  check('cancel stops every worker', workersNow() <= idle, `${idle} workers at rest, ${busy} converting, ${workersNow()} after`);
  rmSync(other, { force: true });
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

for (const failure of failures) console.log(`FAILED ${failure}`);
process.exitCode = failures.length === 0 ? 0 : 1;
