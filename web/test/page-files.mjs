// What the page's tests and its benchmark share: a data file of many records made on disk,
// and the memory of the browser's renderers as the system counts it (the page's worker runs
// in its renderer).
import { openSync, writeSync, closeSync, readFileSync, readdirSync } from 'node:fs';

// bytes of records from the bank export example's layout, with a bad amount in record 2.
export const bankLayout = 'name,first,last,type,decimals,format\naccount,1,10,text\nholder,11,40,text\n'
  + 'amount,41,51,decimal,2\nbooked,52,59,date,,YYYYMMDD\ncurrency,60,62,text\n';
export const bankRecord = (n) => `${String(n).padStart(10, '0')}${'Ada Wren'.padEnd(30)}0000028523-20240115EUR\n`;

export function writeRecords(path, bytes) {
  const fd = openSync(path, 'w');
  const block = 1 << 22;
  const one = Buffer.from(bankRecord(1));
  const records = Math.floor(block / one.length);
  const chunk = Buffer.alloc(records * one.length);
  for (let i = 0; i < records; ++i) one.copy(chunk, i * one.length);
  let written = 0;
  while (written + chunk.length <= bytes) {
    writeSync(fd, chunk);
    written += chunk.length;
  }
  closeSync(fd);
  return { records: written / one.length, bytes: written };
}

// The largest resident memory of any renderer of the browser that pid started.
export function rendererMemory(pid) {
  let most = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      if (!readFileSync(`/proc/${entry}/cmdline`, 'latin1').includes('--type=renderer')) continue;
      if (!descends(entry, String(pid))) continue;
      // Anonymous memory is what the process holds; pages of files it reads are the system's
      // cache, given back when memory is short.
      const resident = /RssAnon:\s+(\d+) kB/.exec(status);
      if (resident) most = Math.max(most, Number(resident[1]) * 1024);
    } catch {}
  }
  return most;
}

function descends(child, ancestor) {
  for (let at = child, steps = 0; at && at !== '0' && steps < 20; ++steps) {
    if (at === ancestor) return true;
    at = /PPid:\s+(\d+)/.exec(readFileSync(`/proc/${at}/status`, 'utf8'))?.[1];
  }
  return false;
}
