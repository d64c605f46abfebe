// Lighthouse's audit of a first visit (its own phone profile: a slow 4G link and a CPU four
// times slower, simulated), with the metrics behind the performance score and the main
// thread's longest tasks.
//
// Usage: node bench/web/lighthouse.mjs [SITE] [RUNS]   (needs tests/web's node_modules)
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const lighthouse = (await import(require.resolve('lighthouse'))).default;
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const runs = Number(process.argv[3] || 1);

const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml' };
const server = http.createServer((req, res) => {
  let p = new URL(req.url, 'http://x').pathname;
  if (p.endsWith('/')) p += 'index.html';
  fs.readFile(path.join(site, path.normalize(p)), (err, data) => {
    if (err) return res.writeHead(404).end();
    res.writeHead(200, { 'content-type': TYPES[path.extname(p)] || 'application/octet-stream' }).end(data);
  });
});
await new Promise(ok => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
for (let i = 0; i < runs; i++) {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvaro-lh-')) });
  try {
    const page = await browser.newPage();
    const { lhr } = await lighthouse(origin + '/', { output: 'json', logLevel: 'error',
      onlyCategories: ['accessibility', 'performance', 'pwa', 'best-practices'] }, undefined, page);
    const scores = Object.entries(lhr.categories).map(([k, c]) => `${k} ${c.score}`).join(', ');
    const m = id => lhr.audits[id]?.displayValue;
    console.log(`run ${i + 1}: ${scores}`);
    console.log(`  FCP ${m('first-contentful-paint')}, LCP ${m('largest-contentful-paint')}, TBT ${m('total-blocking-time')}, ` +
      `SI ${m('speed-index')}, CLS ${m('cumulative-layout-shift')}, TTI ${m('interactive')}`);
    const lcp = JSON.stringify(lhr.audits['largest-contentful-paint-element']?.details || {}).match(/"snippet":"((?:[^"\\]|\\.)*)"/);
    if (lcp) console.log(`  LCP element: ${lcp[1]}`);
    if (process.env.LH_JSON) fs.writeFileSync(process.env.LH_JSON, JSON.stringify(lhr));
    const tasks = (lhr.audits['long-tasks']?.details?.items || []).slice(0, 6)
      .map(t => `${Math.round(t.duration)} ms at ${Math.round(t.startTime)} (${path.basename(t.url || '')})`);
    console.log(`  long tasks: ${tasks.join('; ') || 'none'}`);
  } finally {
    await browser.close();
  }
}
server.close();
