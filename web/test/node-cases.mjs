// The module under Node: every gallery example and every whole-program case that a run in
// memory can be given, with the native programs' bytes and statuses.
//   node node-cases.mjs CASES_JSON MODULE
import { pathToFileURL } from 'node:url';
import { readCases } from './case-files.mjs';
import { runCases } from './run-cases.mjs';

const [casesFile, modulePath] = process.argv.slice(2);
const { load } = await import(pathToFileURL(modulePath).href);
const report = runCases(await load(), readCases(casesFile));
for (const [name, reason] of report.skipped) console.log(`skipped ${name}: ${reason}`);
for (const [name, origin, faults] of report.failed) console.log(`FAILED ${name} (${origin})\n  ${faults.join('\n  ')}`);
console.log(`${report.passed.length} passed, ${report.failed.length} failed, ${report.skipped.length} skipped`);
process.exitCode = report.failed.length === 0 && report.passed.length > 0 ? 0 : 1;
