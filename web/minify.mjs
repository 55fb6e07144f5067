// The page's scripts as small as they read the same: Debian's terser drops comments and
// blanks, shortens local names and folds what it can prove. The page's own module script is
// minified in place, its style and markup lose their indentation.
//   node minify.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const terser = createRequire(import.meta.url)('terser');

// Every script here is a module, so its top-level names are its own to shorten. Names of
// properties stay: the module's factory and the C library's calls find each other by them.
async function minified(source) {
  const { code } = await terser.minify(source, { module: true, ecma: 2020, compress: { passes: 2 }, mangle: true });
  return `${code}\n`;
}

async function page(html) {
  const script = /(<script type="module">)([\s\S]*?)(<\/script>)/.exec(html);
  const small = script ? await minified(script[2]) : '';
  return html
    .replace(/(<script type="module">)([\s\S]*?)(<\/script>)/, (_, open, __, close) => open + small + close)
    .replace(/<style>([\s\S]*?)<\/style>/, (_, style) => `<style>${style.replace(/\s*\n\s*/g, '').replace(/\s*([{};:,>])\s*/g, '$1')}</style>`)
    .replace(/\n\s+</g, '\n<');
}

const [input, output] = process.argv.slice(2);
const text = readFileSync(input, 'utf8');
writeFileSync(output, input.endsWith('.html') ? await page(text) : await minified(text));
