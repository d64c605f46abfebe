// Start-up, first fetch, page turns and memory of the web app in headless Chromium with a
// phone's profile, against an empty page that fetches and compiles the same module.
//
// Usage: node bench/web/measure.mjs [SITE] [RUNS] [slow]   (from the project; needs tests/web's
// node_modules: cd tests/web && npm ci). Each run is a fresh browser profile, so nothing is
// cached; the app and the reference alternate. With `slow`, the network is a weak phone link
// (1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip, Chromium's emulation).
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const runs = Number(process.argv[3] || 5);
const slow = process.argv[4] === 'slow';
const sleep = ms => new Promise(r => setTimeout(r, ms));

const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };
let log = [];
const server = http.createServer((req, res) => {
  let p = new URL(req.url, 'http://x').pathname;
  if (p.endsWith('/')) p += 'index.html';
  const file = p === '/empty.html' ? path.join(here, 'empty.html') : path.join(site, path.normalize(p));
  fs.readFile(file, (err, data) => {
    if (err) return res.writeHead(404).end();
    log.push({ path: p, bytes: data.length });
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' }).end(data);
  });
});
await new Promise(ok => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const phone = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };

async function withPage(fn) {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvaro-bench-')) });
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    if (slow) {
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
        downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    }
    return await fn(page);
  } finally {
    await browser.close();
  }
}

async function waitFor(page, expr, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await page.evaluate(expr);
    if (v) return v;
    await sleep(20);
  }
  throw new Error('timed out: ' + expr);
}

const median = a => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const startCost = [], app = [], empty = [], fetched = [], emptyFetched = [], progressAt = [], turns = [], memory = [];
for (let i = 0; i < runs; i++) {
  const order = i % 2 ? ['empty', 'app'] : ['app', 'empty'];
  for (const which of order) {
    if (which === 'empty') {
      log = [];
      empty.push(await withPage(async page => {
        await page.goto(origin + '/empty.html');
        return waitFor(page, 'window.firstFrameAt', 120000);
      }));
      emptyFetched.push(log.reduce((n, f) => n + f.bytes, 0));
      continue;
    }
    log = [];
    await withPage(async page => {
      await page.goto(origin + '/');
      app.push(await waitFor(page, 'window.zelvaroProbe && zelvaroProbe.firstFrameAt', 120000));
      // The progress screen is HTML and CSS: its first paint is the first contentful paint.
      progressAt.push(await page.evaluate("performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? zelvaroProbe.progressAt"));
      startCost.push(await page.evaluate('zelvaroProbe.startMs'));
      fetched.push(log.reduce((n, f) => n + f.bytes, 0));
      // Into the book, then page turns by swipes to pages not seen before.
      const at = (x, y) => page.evaluate(`zelvaroProbe.toClient(${x}, ${y})`);
      const [sx, sy] = await at(375, 1190);
      await page.touchscreen.tap(sx, sy);
      await sleep(1500);
      for (let t = 0; t < 8; t++) {
        const before = await page.evaluate('zelvaroProbe.presentedAt');
        const [a, b] = await at(120, 700), [c, d] = await at(650, 700);
        await page.touchscreen.touchStart(a, b);
        for (let k = 1; k <= 5; k++) await page.touchscreen.touchMove(a + (c - a) * k / 5, b + (d - b) * k / 5);
        await page.touchscreen.touchEnd();
        await waitFor(page, `zelvaroProbe.presentedAt > ${before} && zelvaroProbe.presentedAt > zelvaroProbe.releasedAt`, 5000);
        turns.push(await page.evaluate('zelvaroProbe.presentedAt - zelvaroProbe.releasedAt'));
        await sleep(300);
      }
      const m = await page.metrics();
      const wasm = await page.evaluate('Module.HEAPU8.length');
      const used = await page.evaluate('Module._zl_heap_used()');
      memory.push({ js: m.JSHeapUsedSize, wasm, used });
    });
  }
}
server.close();
const mb = b => (b / 1048576).toFixed(1) + ' MiB';
console.log(`runs: ${runs} (fresh profile each, app and reference alternating)`);
console.log(`first frame: app ${median(app).toFixed(0)} ms, empty page with the same module ${median(empty).toFixed(0)} ms, ratio ${(median(app) / median(empty)).toFixed(2)}`);
console.log(`of which the module's start (document, book, first page): ${median(startCost).toFixed(0)} ms`);
console.log(`network: ${slow ? '1.6 Mbit/s, 150 ms round trip' : 'localhost'}`);
console.log(`progress screen painted: ${median(progressAt).toFixed(0)} ms after the page opened`);
console.log(`fetched before the first frame: ${(median(fetched) / 1e6).toFixed(2)} MB, the empty page ${(median(emptyFetched) / 1e6).toFixed(2)} MB`);
console.log(`page turn, release to the new frame on the canvas: median ${median(turns).toFixed(1)} ms, max ${Math.max(...turns).toFixed(1)} ms (${turns.length} turns to new pages)`);
console.log(`memory after 8 pages: allocated in the module ${mb(median(memory.map(m => m.used)))} of its ${mb(median(memory.map(m => m.wasm)))} heap, JS heap ${mb(median(memory.map(m => m.js)))}`);
