// The whole-program cases of tests/cases/*.test and the gallery of examples/, as the native
// case runner reads them and writes them out (zel_case_runner --write-cases FILE): plain
// objects that a page can be handed as they are, bytes as strings of one character a byte.
// Cases that a run in memory cannot be given carry the reason in skip.
import { readFileSync } from 'node:fs';

export function readCases(jsonFile) {
  return JSON.parse(readFileSync(jsonFile, 'utf8'));
}
