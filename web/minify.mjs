// The page's scripts without their comments and indentation, for what a page may weigh: each
// token as written, a line break kept wherever one stood (so no statement runs into the
// next), and a blank only where two words would otherwise join.
//   node minify.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const acorn = createRequire(import.meta.url)('acorn');

function minified(source) {
  let out = '';
  let end = 0;
  const word = /[\w$]/;
  for (const token of acorn.tokenizer(source, { ecmaVersion: 'latest', sourceType: 'module' })) {
    const gap = source.slice(end, token.start);
    const text = source.slice(token.start, token.end);
    const last = out[out.length - 1] ?? '';
    if (out && /[\n\u2028\u2029]/.test(gap)) out += '\n';
    else if (out && gap && (word.test(last) && word.test(text[0]) || (last === '+' || last === '-') && last === text[0])) out += ' ';
    out += text;
    end = token.end;
  }
  return `${out}\n`;
}

// A page: its module script minified, its style and markup without indentation.
function page(html) {
  return html
    .replace(/(<script type="module">)([\s\S]*?)(<\/script>)/, (_, open, script, close) => open + minified(script) + close)
    .replace(/<style>([\s\S]*?)<\/style>/, (_, style) => `<style>${style.replace(/\s*\n\s*/g, '').replace(/\s*([{};:,>])\s*/g, '$1')}</style>`)
    .replace(/\n\s+</g, '\n<');
}

const [input, output] = process.argv.slice(2);
const text = readFileSync(input, 'utf8');
writeFileSync(output, input.endsWith('.html') ? page(text) : minified(text));
