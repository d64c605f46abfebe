// The web app in headless Chromium with a phone's screen and touch: the start screen drawn,
// Play tapped and heard, a page turned by a swipe, the page dialog used, a bookmark kept across
// a reload, the app loaded again offline from its service worker, and the page drawn exactly as
// the native build's shot draws the same state.
//
// Usage: node web_test.mjs SITE NATIVE_START_PNG NATIVE_MAIN_PNG OUTDIR
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { readPng } from './png.mjs';

const [site, nativeStart, nativeMain, outDir] = process.argv.slice(2);
if (!site || !outDir) {
  console.error('usage: node web_test.mjs SITE NATIVE_START_PNG NATIVE_MAIN_PNG OUTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// A static server that can be switched off, as the network goes away on a phone.
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.opus': 'audio/ogg', '.ttf': 'font/ttf',
};
let offline = false;
const served = [];
const server = http.createServer((req, res) => {
  if (offline) {
    req.socket.destroy();
    return;
  }
  let p = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(site, path.normalize(p));
  if (!file.startsWith(path.resolve(site))) {
    res.writeHead(403).end();
    return;
  }
  fs.readFile(file, (err, data) => {
    if (err) {
      res.writeHead(404).end();
      return;
    }
    served.push({ path: p, bytes: data.length, at: Date.now() });
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise(ok => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root
const browser = await puppeteer.launch({
  executablePath: findChromium(), headless: true, args,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvaro-chromium-')),
});

try {
  await run();
} catch (e) {
  console.error(e);
  failures++;
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);

// ---- helpers ----
async function openPage(viewport) {
  const page = await browser.newPage();
  page.on('pageerror', e => console.log('page error: ' + e.message));
  page.on('console', m => { if (m.type() === 'error' || m.type() === 'warning') console.log('page: ' + m.text()); });
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  // Read the page without lending it a user activation: only real touches may start sound.
  const read = async expr => {
    const r = await cdp.send('Runtime.evaluate', { expression: expr, returnByValue: true, userGesture: false, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.text} ${r.exceptionDetails.exception?.description || ''}`);
    return r.result.value;
  };
  return { page, read };
}

async function ready(read, ms = 30000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if (await read('!!(window.zelvaroProbe && zelvaroProbe.ready)')) return true;
    await sleep(50);
  }
  return false;
}

// A node by instance names from the root, with its place on the stage (offsets add up).
function find(tree, dotted) {
  let node = tree, x = tree.x, y = tree.y;
  for (const name of dotted.split('.')) {
    // An element without an instance name is named by its class, as in the driver.
    node = (node.children || []).find(c => (c.name || c.class) === name && c.visible !== false);
    if (!node) return null;
    x += node.x;
    y += node.y;
  }
  return { node, x: x - node.x, y: y - node.y, box: [x, y, node.width, node.height] };
}

async function stageToClient(read, x, y) {
  return read(`zelvaroProbe.toClient(${x}, ${y})`);
}

async function tapPath(s, dotted) {
  const f = find((await s.read('zelvaroProbe.dump()')).tree, dotted);
  if (!f) throw new Error('nothing at ' + dotted);
  const [x, y] = await stageToClient(s.read, f.box[0] + f.box[2] / 2, f.box[1] + f.box[3] / 2);
  await s.page.touchscreen.tap(x, y);
}

async function swipe(s, x1, y1, x2, y2) {
  const [a, b] = await stageToClient(s.read, x1, y1);
  const [c, d] = await stageToClient(s.read, x2, y2);
  await s.page.touchscreen.touchStart(a, b);
  for (let i = 1; i <= 10; i++) {
    await s.page.touchscreen.touchMove(a + (c - a) * i / 10, b + (d - b) * i / 10);
    await sleep(15);
  }
  await s.page.touchscreen.touchEnd();
}

async function until(fn, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v || Date.now() > end) return v;
    await sleep(50);
  }
}

async function pageText(s) {
  return find((await s.read('zelvaroProbe.dump()')).tree, 'txtPage')?.node.text;
}

// A screenshot of the page, checked as the window's test checks its screen: the stage is drawn
// (many colours, not one fill) in the letterbox, and the part given is inked (text on paper).
async function shotChecked(s, name, inkBox) {
  const file = path.join(outDir, name + '.png');
  await s.page.screenshot({ path: file });
  const img = readPng(fs.readFileSync(file));
  const colours = new Set();
  for (let i = 0; i < img.rgba.length; i += 4 * 97) colours.add(img.rgba.readUInt32BE(i));
  check(colours.size > 40, `${name}: the stage is drawn (${colours.size} colours sampled)`);
  if (inkBox) {
    const ratio = img.width / s.viewport.width;
    const [l, t] = (await stageToClient(s.read, inkBox[0], inkBox[1])).map(v => v * ratio);
    const [r, b] = (await stageToClient(s.read, inkBox[0] + inkBox[2], inkBox[1] + inkBox[3])).map(v => v * ratio);
    let dark = 0, all = 0;
    for (let y = Math.floor(t); y < b; y += 2) {
      for (let x = Math.floor(l); x < r; x += 2) {
        const o = (y * img.width + x) * 4;
        if (img.rgba[o] + img.rgba[o + 1] + img.rgba[o + 2] < 300) dark++;
        all++;
      }
    }
    check(dark > all * 0.01 && dark < all * 0.6, `${name}: text is inked in the page (${(100 * dark / all).toFixed(1)} % dark)`);
  }
  return img;
}

function compareWithNative(webPng, nativeFile, what) {
  if (!nativeFile || !fs.existsSync(nativeFile)) {
    check(false, `${what}: no native shot to compare with`);
    return;
  }
  const a = readPng(webPng), b = readPng(fs.readFileSync(nativeFile));
  if (!check(a.width === b.width && a.height === b.height, `${what}: ${a.width}x${a.height} like the native shot`)) return;
  // Colour only: the page's canvas is opaque, the shot keeps the stage's alpha.
  let differ = 0, most = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    const d = Math.max(...[0, 1, 2].map(k => Math.abs(a.rgba[i + k] - b.rgba[i + k])));
    if (d) differ++;
    most = Math.max(most, d);
  }
  // The two builds' maths libraries round a few edge pixels' coverage differently (the web's
  // libm is not glibc): at most one level in a handful of pixels is the same drawing.
  check(differ <= 50 && most <= 1,
        `${what}: identical to the native shot but for rounding (${differ} of ${a.width * a.height} pixels differ, by at most ${most})`);
}

// ---- the run ----
async function run() {
  const phone = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
  const s = await openPage(phone);
  s.viewport = phone;
  const t0 = Date.now();
  await s.page.goto(origin + '/');
  check(await ready(s.read), `the app starts (${Date.now() - t0} ms to the first frame)`);
  const firstBytes = served.reduce((n, f) => n + f.bytes, 0);
  check(!served.some(f => f.path.startsWith('/bundle/audio/')), `no audio fetched before the first frame (${(firstBytes / 1e6).toFixed(2)} MB fetched)`);
  await sleep(1500);
  await shotChecked(s, '1-start');

  await tapPath(s, 'mcPlay.btnPlay');
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).tree.label === 'main'), 'the start button opens the book');
  check(await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPlay'), 20000), 'the narration waits for Play');
  check(served.some(f => f.path.startsWith('/bundle/audio/')), "the page's audio was fetched when the page needed it");
  await shotChecked(s, '2-page-1', [60, 200, 630, 500]);
  await tapPath(s, 'btnPlay');
  const peak = await until(() => s.read('zelvaroProbe.peak > 0.01 ? zelvaroProbe.peak : 0'), 4000);
  check(peak > 0.01, `the narration is heard after Play (peak ${peak.toFixed(3)})`);

  await swipe(s, 120, 700, 650, 700);
  check(await until(async () => (await pageText(s)) === '02'), `a rightward swipe turns to page 2 (page ${await pageText(s)})`);
  await sleep(600);
  await shotChecked(s, '3-page-2', [60, 200, 630, 500]);

  await tapPath(s, 'btnPage');
  check(await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'mcPageDialog')), 'the page dialog opens');
  await sleep(100);
  await tapPath(s, 'mcPageDialog.txtPage');
  await sleep(100);
  await s.page.keyboard.type('5');
  await sleep(100);
  await tapPath(s, 'mcPageDialog.btnGo');
  check(await until(async () => (await pageText(s)) === '05'), `the dialog goes to page 5 (page ${await pageText(s)})`);
  await sleep(600);
  await shotChecked(s, '4-page-5');

  // A bookmark on page 5, kept in the browser's storage.
  const marker = async () => find((await s.read('zelvaroProbe.dump()')).tree, 'mcCon.mcBookMe.mcBookMark')?.node.label;
  check(await until(async () => (await marker()) === 'gray'), 'page 5 is not marked yet');
  await tapPath(s, 'mcCon.mcBookMe.mcBookMark');
  check(await until(async () => (await marker()) === 'red'), 'a tap on the marker marks page 5');
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).statics.arrBookMe[5] === true), 'the flag is set');

  // The browser's back is the application's Back: a page back, and the app stays.
  await s.page.goBack();
  check(await until(async () => (await pageText(s)) === '04'), `the browser's back steps back a page (page ${await pageText(s)})`);
  await sleep(3100);  // a second Back within 3 s would leave the book
  await s.page.keyboard.press('Escape');
  check(await until(async () => (await pageText(s)) === '03'), `Escape steps back a page (page ${await pageText(s)})`);
  check(await s.read('location.pathname') === '/', 'the page stays on the app');

  // Search asks to exit in the application's own dialog, drawn on the stage; "NO!" keeps the app.
  await s.page.keyboard.press('F3');
  const asked = await until(async () => (await s.read('zelvaroProbe.dump()')).dialog);
  check(asked && asked.buttons.join('|') === 'YES!|NO!', `Search asks to exit in the app's dialog (${JSON.stringify(asked)})`);
  check(!(await s.read("document.getElementById('dialog').open")), "the page's HTML dialog stays closed");
  await sleep(500);  // a tap as the dialog appears is taken for the asking tap's twin
  const [noX, noY] = await stageToClient(s.read, 245, 943);  // NO!: AppDialog's btn2
  await s.page.touchscreen.tap(noX, noY);
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).dialog === null), 'the dialog closes on NO!');
  check((await s.read('zelvaroProbe.dump()')).exited === false, 'and the app goes on');

  // After a reload the mark is found again on page 5.
  await sleep(500);  // the store's copy into the browser's storage is asynchronous
  await s.page.reload();
  check(await ready(s.read), 'the app starts again after a reload');
  await tapPath(s, 'mcPlay.btnPlay');
  await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPage'));
  await sleep(200);
  check((await s.read('zelvaroProbe.dump()')).statics.arrBookMe[5] === true, 'the stored flags hold page 5 after the reload');
  await tapPath(s, 'btnPage');
  await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'mcPageDialog'));
  await sleep(100);
  await tapPath(s, 'mcPageDialog.txtPage');
  await sleep(100);
  await s.page.keyboard.type('5');
  await sleep(100);
  await tapPath(s, 'mcPageDialog.btnGo');
  await until(async () => (await pageText(s)) === '05');
  check(await until(async () => (await marker()) === 'red'), 'the marker is red on page 5 after the reload');
  await shotChecked(s, '5-marked-after-reload');

  // The credits screen shares a picture of the page: through the share sheet, or a download.
  await tapPath(s, 'mcHelp.btnHelp');
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).statics.creditWindow === true), 'the help button opens the credits screen');
  await sleep(700);
  await tapPath(s, 'CreditsScreen.btnShareToFriends');
  const shared = await until(() => s.read('zelvaroProbe.shares.length ? zelvaroProbe.shares[0] : null'));
  check(shared && shared.image, `share hands over the captured picture (${shared && shared.via})`);
  const recorded = (await s.read('zelvaroProbe.dump()')).shares[0];
  check(recorded && recorded.image && recorded.image[0] === 750 && recorded.image[1] === 1334, 'the picture is the whole stage');
  await s.page.keyboard.press('Escape');
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).statics.creditWindow === false), 'Back closes the credits screen');

  // Offline: the service worker serves the app and its first paint.
  check(await until(() => s.read('!!navigator.serviceWorker.controller'), 10000), 'the service worker controls the page');
  offline = true;
  await s.page.setOfflineMode(true);
  const worker = await browser.waitForTarget(t => t.type() === 'service_worker', { timeout: 5000 });
  const wcdp = await worker.createCDPSession();
  await wcdp.send('Network.enable');
  await wcdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: 0, uploadThroughput: 0 });
  await s.page.reload();
  check(await ready(s.read), 'the app starts again with the network off');
  await sleep(1500);
  await shotChecked(s, '6-offline-start');
  offline = false;
  await s.page.setOfflineMode(false);
  await s.page.close();

  // The same states at one pixel a stage unit, against the native build's shots.
  const flat = { width: 750, height: 1334, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
  const f = await openPage(flat);
  f.viewport = flat;
  await f.page.goto(origin + '/');
  await ready(f.read);
  await sleep(3000);
  compareWithNative(await f.page.screenshot(), nativeStart, 'the start screen');
  await tapPath(f, 'mcPlay.btnPlay');
  await sleep(3000);
  compareWithNative(await f.page.screenshot(), nativeMain, 'page 1 waiting for Play');
  await f.page.close();
}
