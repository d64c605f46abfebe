// The web app in headless Chromium with a phone's profile (393 by 851 CSS pixels at 2.75, touch)
// against a reference page that fetches and holds the same module and redraws the same canvas.
//
// Usage: node bench/web/measure.mjs [SITE] [RUNS] [WHAT...]   (from the project; needs tests/web's
// node_modules: cd tests/web && npm ci). WHAT is any of:
//   startup  first frame, bytes before it, the progress screen (default with turns)
//   turns    page turns and the renderer's memory with the CPU throttled 4 times (default)
//   slow     the network a weak phone link for startup (1.6 Mbit/s down, 150 ms round trip)
//   profile  a CPU profile of the app's turns in the first run: the functions with the most
//            samples (build with -DZELVARO_WEB_PROFILE=ON for the module's function names)
// Each run is a fresh browser profile, so nothing is cached; the app and the reference alternate,
// each going first in turn, and the figures are medians over the runs.
//
// Both sides are timed the same way, by code the bench puts into each page before its own: from
// the release's event (its timeStamp, when the browser took the touch) to the end of the task in
// which the first putImageData after it ran, which is the frame that shows it (both put inside an
// animation frame's callback, so the canvas is painted in that task).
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
const runs = Number(process.argv[3] || 3);
const words = new Set(process.argv.slice(4));
const slow = words.has('slow');
const wantProfile = words.has('profile');
const doStartup = words.has('startup') || !words.has('turns');
const doTurns = words.has('turns') || !words.has('startup');
const TURNS = 30;
const THROTTLE = 4;
const BETWEEN_TURNS_MS = 1000;  // a reader looks at a page before turning it
const sleep = ms => new Promise(r => setTimeout(r, ms));

const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
let log = [];
const server = http.createServer((req, res) => {
  let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (p.endsWith('/')) p += 'index.html';
  const file = p === '/reference.html' ? path.join(here, 'reference.html') : path.join(site, path.normalize(p));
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

// Put into both pages before their own scripts: the release's time, and the first put after it
// with the end of its task; every put's pixels (a dirty rectangle's, or the whole image's).
const instrument = () => {
  const t = (window.benchTurns = { input: 0, waiting: false, turns: [], pixels: 0 });
  addEventListener('pointerup', e => { t.input = e.timeStamp; t.waiting = true; }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (img, x, y, dx, dy, dw, dh) {
    put.apply(this, arguments);
    t.pixels += arguments.length >= 7 ? Math.max(0, dw) * Math.max(0, dh) : img.width * img.height;
    if (!t.waiting) return;
    t.waiting = false;
    const turn = { input: t.input, put: performance.now(), shown: 0 };
    t.turns.push(turn);
    const ch = new MessageChannel();
    ch.port1.onmessage = () => { turn.shown = performance.now(); };
    ch.port2.postMessage(0);
  };
};

async function withPage(fn, throttle) {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvaro-bench-')) });
  try {
    // The page's renderer is the one that ran it: of the renderers (the first tab's, the
    // browser's own pages, a spare one) the one whose CPU time grew most since the page opened.
    const page = await browser.newPage();
    const before = new Map((await renderers(browser)).map(p => [p.id, p.cpuTime]));
    browser.pageRenderer = async () => (await renderers(browser))
      .sort((x, y) => (y.cpuTime - (before.get(y.id) || 0)) - (x.cpuTime - (before.get(x.id) || 0)))[0];
    await page.setViewport(phone);
    await page.evaluateOnNewDocument(instrument);
    const cdp = await page.createCDPSession();
    if (slow && !throttle) {
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
        downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    }
    if (throttle) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    return await fn(page, cdp, browser);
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

async function renderers(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  return processInfo.filter(p => p.type === 'renderer');
}

// The page's renderer's memory, from /proc: resident (VmRSS) and the part of it that is the
// page's own (RssAnon + RssShmem: its heaps, the module's memory, the canvas's buffers), without
// the browser's code and data files mapped, which every renderer shares.
async function rendererMiB(browser) {
  const status = fs.readFileSync(`/proc/${(await browser.pageRenderer()).id}/status`, 'utf8');
  const kib = key => Number(new RegExp(key + ':\\s+(\\d+)').exec(status)[1]);
  return { rss: kib('VmRSS') / 1024, own: (kib('RssAnon') + kib('RssShmem')) / 1024 };
}

// Swipes left to right across the middle of the screen (the book's next page), each the same
// gesture on both sides, then waits for the turn's frame.
async function turnPages(page, at) {
  const [a, b] = await at(120, 700), [c, d] = await at(650, 700);
  const out = [];
  for (let t = 0; t < TURNS; t++) {
    const before = await page.evaluate('benchTurns.turns.length');
    await page.touchscreen.touchStart(a, b);
    for (let k = 1; k <= 5; k++) await page.touchscreen.touchMove(a + (c - a) * k / 5, b + (d - b) * k / 5);
    await page.touchscreen.touchEnd();
    await waitFor(page, `benchTurns.turns.length > ${before} && benchTurns.turns.at(-1).shown > 0`, 10000);
    const turn = await page.evaluate('benchTurns.turns.at(-1)');
    out.push(turn.shown - turn.input);
    await sleep(BETWEEN_TURNS_MS);
  }
  return out;
}

// The profile's functions by their own samples, most first.
function summarise(profile, top = 30) {
  const self = new Map();
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  for (const id of profile.samples) {
    const f = byId.get(id).callFrame;
    const name = `${f.functionName || '(anonymous)'} ${f.url ? path.basename(f.url) : ''}`.trim();
    self.set(name, (self.get(name) || 0) + 1);
  }
  const total = profile.samples.length;
  return [...self.entries()].sort((x, y) => y[1] - x[1]).slice(0, top)
    .map(([name, n]) => `  ${(100 * n / total).toFixed(1).padStart(5)} %  ${name}`).join('\n');
}

const median = a => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const mb = b => (b / 1048576).toFixed(1) + ' MiB';
const ms = v => v.toFixed(1) + ' ms';

if (doStartup) {
  const startCost = [], app = [], ref = [], fetched = [], refFetched = [], progressAt = [];
  for (let i = 0; i < runs; i++) {
    for (const which of i % 2 ? ['reference', 'app'] : ['app', 'reference']) {
      log = [];
      if (which === 'reference') {
        ref.push(await withPage(async page => {
          await page.goto(origin + '/reference.html');
          return waitFor(page, 'window.firstFrameAt', 120000);
        }));
        refFetched.push(log.reduce((n, f) => n + f.bytes, 0));
        continue;
      }
      await withPage(async page => {
        await page.goto(origin + '/');
        app.push(await waitFor(page, 'window.zelvaroProbe && zelvaroProbe.firstFrameAt', 120000));
        // The progress screen is HTML and CSS: its first paint is the first contentful paint.
        progressAt.push(await page.evaluate("performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? zelvaroProbe.progressAt"));
        startCost.push(await page.evaluate('zelvaroProbe.startMs'));
        fetched.push(log.filter(f => !f.path.startsWith('/bundle/audio/')).reduce((n, f) => n + f.bytes, 0));
      });
    }
  }
  console.log(`start-up, ${runs} runs (fresh profile each, app and reference alternating), network ${slow ? '1.6 Mbit/s, 150 ms round trip' : 'localhost'}, CPU not throttled`);
  console.log(`  first frame: app ${median(app).toFixed(0)} ms, reference ${median(ref).toFixed(0)} ms, ratio ${(median(app) / median(ref)).toFixed(2)}`);
  console.log(`  of which the module's start (document, book, first page): ${median(startCost).toFixed(0)} ms`);
  console.log(`  progress screen painted: ${median(progressAt).toFixed(0)} ms after the page opened`);
  console.log(`  fetched by the first frame: app ${(median(fetched) / 1e6).toFixed(2)} MB, reference ${(median(refFetched) / 1e6).toFixed(2)} MB`);
}

if (doTurns) {
  const sides = { app: { turns: [], medians: [], memory: [], pixels: [] }, reference: { turns: [], medians: [], memory: [], pixels: [] } };
  let profileText = '';
  for (let i = 0; i < runs; i++) {
    for (const which of i % 2 ? ['reference', 'app'] : ['app', 'reference']) {
      const side = sides[which];
      await withPage(async (page, cdp, browser) => {
        let at;
        if (which === 'app') {
          await page.goto(origin + '/');
          await waitFor(page, 'window.zelvaroProbe && zelvaroProbe.ready', 120000);
          at = (x, y) => page.evaluate(`zelvaroProbe.toClient(${x}, ${y})`);
          // Into the book: the start screen's button, then a page-1 wait.
          const [sx, sy] = await at(375, 1190);
          await page.touchscreen.tap(sx, sy);
          await waitFor(page, "zelvaroProbe.dump().tree.label === 'main'", 20000);
          await sleep(2000);
        } else {
          await page.goto(origin + '/reference.html');
          await waitFor(page, 'window.firstFrameAt', 120000);
          // The same points of the screen: the reference's canvas fills it, the app's stage is
          // letterboxed in it.
          const vw = phone.width, vh = phone.height, s = Math.min(vw / 750, vh / 1334);
          at = async (x, y) => [(vw - 750 * s) / 2 + x * s, (vh - 1334 * s) / 2 + y * s];
          await sleep(2000);
        }
        const pixels0 = await page.evaluate('benchTurns.pixels');
        if (wantProfile && which === 'app' && i === 0) {
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
          await cdp.send('Profiler.start');
        }
        const t = await turnPages(page, at);
        if (wantProfile && which === 'app' && i === 0) {
          const { profile } = await cdp.send('Profiler.stop');
          profileText = summarise(profile);
        }
        side.pixels.push(((await page.evaluate('benchTurns.pixels')) - pixels0) / TURNS);
        if (which === 'app') {
          const shown = await page.evaluate("zelvaroProbe.dump().tree.children?.length ?? 0");
          if (!shown) console.log('warning: the app shows no stage after its turns');
        }
        side.turns.push(...t);
        side.medians.push(median(t));
        await sleep(2000);
        side.memory.push(await rendererMiB(browser));
      }, THROTTLE);
    }
  }
  const a = sides.app, r = sides.reference;
  console.log(`page turns, ${runs} runs of ${TURNS} turns to pages not seen before, ${BETWEEN_TURNS_MS} ms apart, CPU throttled ${THROTTLE} times, app and reference alternating`);
  console.log(`  release to the frame that shows it: app median ${ms(median(a.turns))}, max ${ms(Math.max(...a.turns))}; reference median ${ms(median(r.turns))}, max ${ms(Math.max(...r.turns))}; ratio ${(median(a.turns) / median(r.turns)).toFixed(2)}`);
  console.log(`  per run, app: ${a.medians.map(ms).join(', ')}; reference: ${r.medians.map(ms).join(', ')}`);
  console.log(`  turns over 100 ms: app ${a.turns.filter(v => v > 100).length} of ${a.turns.length}, reference ${r.turns.filter(v => v > 100).length}`);
  console.log(`  pixels put a turn: app ${Math.round(median(a.pixels))}, reference ${Math.round(median(r.pixels))}`);
  for (const [what, key] of [['resident', 'rss'], ['its own (anonymous and shared memory)', 'own']]) {
    const am = median(a.memory.map(m => m[key])), rm = median(r.memory.map(m => m[key]));
    console.log(`  the page's renderer memory after ${TURNS} turns, ${what}: app ${am.toFixed(1)} MiB, reference ${rm.toFixed(1)} MiB (+${(am - rm).toFixed(1)} MiB)`);
  }
  if (profileText) console.log(`CPU profile of the app's turns (first run), own samples:\n${profileText}`);
}
server.close();
