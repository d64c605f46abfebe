// The page's script as a phone downloads it: without comments and indentation. Parsed with
// acorn (Debian's node-acorn), so only real comments go; a comment that held a line break is
// kept as one, so no statement runs into the next.
import { readFileSync, writeFileSync } from 'fs';
import { createRequire } from 'module';

const require = createRequire(import.meta.url);
let acorn;
try {
  acorn = require('acorn');
} catch {
  acorn = require('/usr/share/nodejs/acorn');
}
const [src, out] = process.argv.slice(2);
const text = readFileSync(src, 'utf8');
const cuts = [];
acorn.parse(text, {
  ecmaVersion: 'latest',
  sourceType: 'script',
  onComment: (block, body, start, end) => cuts.push([start, end, body.includes('\n')]),
});
let kept = '';
let at = 0;
for (const [start, end, broke] of cuts) {
  kept += text.slice(at, start) + (broke ? '\n' : ' ');
  at = end;
}
kept += text.slice(at);
const lines = kept.split('\n').map(l => l.trim()).filter(l => l.length > 0);
writeFileSync(out, lines.join('\n') + '\n');
