// The web app in headless Chromium with a phone's screen and touch: the start screen drawn,
// Play tapped and heard, a page turned by a swipe, the page dialog used, a bookmark kept across
// a reload, the app loaded again offline from its service worker, and the page drawn exactly as
// the native build's shot draws the same state.
//
// Usage: node web_test.mjs SITE NATIVE_START_PNG NATIVE_MAIN_PNG OUTDIR
import puppeteer from 'puppeteer-core';
import lighthouse from 'lighthouse';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import zlib from 'node:zlib';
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
const phone = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };

// A static server that can be switched off, as the network goes away on a phone.
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.opus': 'audio/ogg', '.ttf': 'font/ttf', '.css': 'text/css', '.svg': 'image/svg+xml',
};
// Fixtures: the network gone (every request refused), the first request of a path refused once
// (a dropped fetch on a patchy link), a host's Cache-Control, and the site switched to a new
// build. Files carry Last-Modified, and a request that has the copy gets a 304, as on most hosts.
let offline = false;
let siteRoot = site;
let maxAge = 0;
const refuseOnce = [];  // path prefixes; the first request matching each is dropped
const refused = [];
const served = [];
const server = http.createServer((req, res) => {
  if (offline) {
    req.socket.destroy();
    return;
  }
  let p = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const once = refuseOnce.findIndex(prefix => p.startsWith(prefix));
  if (once >= 0) {
    refuseOnce.splice(once, 1);
    refused.push({ path: p, at: Date.now() });
    req.socket.destroy();
    return;
  }
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(siteRoot, path.normalize(p));
  if (!file.startsWith(path.resolve(siteRoot))) {
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
      'last-modified': st.mtime.toUTCString() };
    if (maxAge) headers['cache-control'] = `max-age=${maxAge}`;
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (since && Math.floor(st.mtimeMs / 1000) * 1000 <= since) {
      served.push({ path: p, bytes: 0, status: 304, at: Date.now() });
      res.writeHead(304, headers).end();
      return;
    }
    fs.readFile(file, (err2, data) => {
      if (err2) {
        res.writeHead(404).end();
        return;
      }
      served.push({ path: p, bytes: data.length, status: 200, at: Date.now() });
      res.writeHead(200, headers);
      res.end(data);
    });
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
async function openPage(viewport, context = browser, ownWindow = false) {
  const page = ownWindow ? await pageInNewWindow(context) : await context.newPage();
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
  return { page, read, cdp };
}

// A tab in a window of its own: it stays visible (and takes input) beside another tab.
async function pageInNewWindow(context) {
  const session = await browser.target().createCDPSession();
  const { targetId } = await session.send('Target.createTarget',
    { url: 'about:blank', newWindow: true, ...(context.id ? { browserContextId: context.id } : {}) });
  await session.detach();
  const target = await browser.waitForTarget(t => t._targetId === targetId);
  return target.page();
}

// The nodes a screen reader is given.
async function axTree(s) {
  const { nodes } = await s.cdp.send('Accessibility.getFullAXTree');
  return nodes.filter(n => !n.ignored).map(n => ({ role: n.role?.value, name: n.name?.value || '' }));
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

// The page dialog: opened, the number typed on the keyboard, Go. False if it did not open.
async function typePage(s, digits) {
  await tapPath(s, 'btnPage');
  if (!await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'mcPageDialog'))) return false;
  await sleep(100);
  await tapPath(s, 'mcPageDialog.txtPage');
  await sleep(100);
  await s.page.keyboard.type(digits);
  await sleep(100);
  await tapPath(s, 'mcPageDialog.btnGo');
  return true;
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
  fs.writeFileSync(path.join(outDir, 'web-' + path.basename(nativeFile)), webPng);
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
// WEB_TEST_ONLY=book|tabs|storage|bars|lighthouse runs one part (while working on it).
async function run() {
  const only = process.env.WEB_TEST_ONLY;
  for (const [name, part] of [['book', book], ['tabs', twoTabs], ['storage', storageRefused], ['bars', barsBesideTheBook],
    ['lighthouse', audit]])
    if (!only || only === name) await part();
}

async function book() {
  const s = await openPage(phone);
  s.viewport = phone;
  maxAge = 600;  // as a host that lets browsers keep files for ten minutes
  // The book's first narration is dropped once on its way, as on a patchy link.
  refuseOnce.push('/bundle/audio/');
  const t0 = Date.now();
  await s.page.goto(origin + '/');
  check(await ready(s.read), `the app starts (${Date.now() - t0} ms to the first frame)`);
  // What had arrived when the first frame was put, on the one clock of this machine: the ready
  // flag is polled, and what the idle page fetches just after its frame is not before it.
  const framedAt = await s.read('performance.timeOrigin + zelvaroProbe.firstFrameAt');
  const arrived = served.filter(f => f.at <= framedAt);
  const firstBytes = arrived.reduce((n, f) => n + f.bytes, 0);
  const largest = arrived.slice().sort((a, b) => b.bytes - a.bytes).slice(0, 4).map(f => `${f.path} ${(f.bytes / 1e3).toFixed(0)} kB`).join(', ');
  check(firstBytes <= 1.5e6, `at most 1.5 MB before the first frame (${(firstBytes / 1e6).toFixed(2)} MB in ${arrived.length} files; ${largest}; ${served.length - arrived.length} files after it)`);
  check(!served.some(f => f.path.startsWith('/bundle/audio/')), 'no audio fetched before the first frame');
  // When it shows is a figure of the bench (bench/web/measure.mjs); here, that it shows before the
  // first frame, counting bytes, and goes with it.
  const boot = await s.read(`({ at: zelvaroProbe.progressAt, frame: zelvaroProbe.firstFrameAt,
    bytes: document.getElementById('boot-bytes').textContent, gone: document.getElementById('boot').hidden })`);
  check(boot.at > 0 && boot.at < boot.frame && /MB/.test(boot.bytes) && boot.gone,
        `the progress bar counted the bytes ${boot.at.toFixed(0)} ms after the page opened (${boot.bytes}) and went at the first frame`);
  await shotChecked(s, '1-start');
  // The page used to ask for the whole book's audio 1.5 s after start.
  await sleep(3000);
  check(!served.some(f => f.path.startsWith('/bundle/audio/')), 'no audio is fetched unasked while the start screen shows');
  // The offer is made ready, but waits for the reader's first touch to show.
  const offerText = () => s.read("document.getElementById('offline').hidden ? '' : document.getElementById('offline-get').textContent");
  check(/\d MB/.test(await s.read("document.getElementById('offline-get').textContent")) && await offerText() === '',
        'the offer of the whole book waits on the start screen for the first touch');
  check(await s.read('!navigator.serviceWorker.controller || true') && await until(() => s.read('!!navigator.serviceWorker.controller'), 10000),
        'the service worker controls the page after the first visit');
  const twice = Object.entries(served.filter(f => f.status === 200).reduce((m, f) => ({ ...m, [f.path]: (m[f.path] || 0) + 1 }), {}))
    .filter(([, n]) => n > 1).map(([p]) => p);
  check(twice.length === 0, `no file is downloaded twice in the first visit (${twice.join(', ') || 'none'}; ${served.filter(f => f.status === 304).length} revalidated)`);

  await tapPath(s, 'mcPlay.btnPlay');
  check(await until(async () => (await s.read('zelvaroProbe.dump()')).tree.label === 'main'), 'the start button opens the book');
  const offer = await until(offerText);
  check(/\d MB/.test(offer), `then the whole book is offered for offline use with its size (${offer})`);
  check(await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPlay'), 20000), 'the narration waits for Play');
  check(served.some(f => f.path.startsWith('/bundle/audio/')), "the page's audio was fetched when the page needed it");
  check(refused.length === 1 && served.some(f => f.path === refused[0].path && f.at > refused[0].at),
        `the dropped fetch of ${refused[0]?.path} was asked again`);
  await shotChecked(s, '2-page-1', [60, 200, 630, 500]);
  await tapPath(s, 'btnPlay');
  const peak = await until(() => s.read('zelvaroProbe.peak > 0.01 ? zelvaroProbe.peak : 0'), 4000);
  check(peak > 0.01, `the narration is heard after Play (peak ${peak.toFixed(3)})`);

  // Hidden behind another tab the narration plays on, and the book's time follows it: steps
  // come from timers, as animation frames stop.
  const before = await s.read('({ t: zelvaroProbe.dump().time, steps: zelvaroProbe.hiddenSteps })');
  const other = await browser.newPage();
  await other.bringToFront();
  const wall0 = Date.now();
  check(await until(() => s.read("document.visibilityState === 'hidden'"), 3000), 'the app is hidden behind another tab');
  await sleep(3000);
  const hidden = await s.read('({ t: zelvaroProbe.dump().time, steps: zelvaroProbe.hiddenSteps, peak: zelvaroProbe.peak })');
  const wall = Date.now() - wall0;
  check(hidden.steps - before.steps > 20 && Math.abs((hidden.t - before.t) - wall) < 800,
        `hidden, the runtime keeps time (${(hidden.t - before.t).toFixed(0)} ms of book time in ${wall} ms, ${hidden.steps - before.steps} steps)`);
  await other.close();
  await s.page.bringToFront();
  check(await until(() => s.read("document.visibilityState === 'visible'"), 3000), 'the app shows again');

  await swipe(s, 120, 700, 650, 700);
  check(await until(async () => (await pageText(s)) === '02'), `a rightward swipe turns to page 2 (page ${await pageText(s)})`);
  await sleep(600);
  await shotChecked(s, '3-page-2', [60, 200, 630, 500]);

  // The keys turn pages (the book reads right to left: the left arrow is the next page).
  // Page Up at a page's top turns back; Page Down, the wheel and the arrows are tried on a long
  // page below.
  for (const [key, want] of [['ArrowLeft', '03'], ['PageUp', '02'], ['ArrowLeft', '03'], ['ArrowRight', '02']]) {
    await s.page.keyboard.press(key);
    check(await until(async () => (await pageText(s)) === want), `${key} turns to page ${want} (page ${await pageText(s)})`);
    await sleep(400);
  }

  // What a screen reader gets: the page as a heading, its Urdu text, and labelled buttons that
  // Tab reaches and Enter presses.
  const ax = await axTree(s);
  const heading = ax.find(n => n.role === 'heading');
  const urdu = await s.read("[...document.querySelectorAll('#mirror p[lang=ur]')].map(p => p.dir + ':' + p.textContent)");
  const book = (await s.read('zelvaroProbe.dump()')).tree;
  const shown = [];
  (function texts(n) { if (n.visible === false) return; if (typeof n.text === 'string' && n.text.length > 8) shown.push(n.text); (n.children || []).forEach(texts); })(book);
  check(heading && heading.name === 'صفحہ 2', `the accessibility tree has the page's heading (${heading && heading.name})`);
  check(shown.length > 0 && shown.every(t => ax.some(n => n.name === t)) && urdu.length > 0 && urdu.every(u => u.startsWith('rtl:')),
        `the accessibility tree holds the page's texts, Urdu right to left (${shown.length} texts, ${urdu.length} Urdu paragraphs)`);
  const unlabelled = ax.filter(n => n.role === 'button' && !n.name);
  check(ax.filter(n => n.role === 'button').length >= 3 && unlabelled.length === 0, 'every control is a labelled button');
  const lang = await s.read("[document.documentElement.lang, document.documentElement.dir, document.querySelector('meta[name=viewport]').content]");
  check(lang[0] === 'ur' && lang[1] === 'rtl' && !/user-scalable=no|maximum-scale/.test(lang[2]), `the page is Urdu, right to left, and may be zoomed (${lang.join(' | ')})`);
  let reached = '';
  for (let i = 0; i < 20 && reached !== 'btnNext'; i++) {
    await s.page.keyboard.press('Tab');
    reached = await s.read('document.activeElement && document.activeElement.dataset.name || ""');
  }
  check(reached === 'btnNext', 'Tab reaches the next-page button');
  await s.page.keyboard.press('Enter');
  check(await until(async () => (await pageText(s)) === '03'), `Enter on it turns the page (page ${await pageText(s)})`);
  await sleep(400);
  await s.page.keyboard.press('ArrowRight');
  await until(async () => (await pageText(s)) === '02');
  await s.read('document.activeElement && document.activeElement.blur()');

  // A long page scrolls under the wheel and the reading keys; Page Down turns at its end.
  check(await typePage(s, '110'), 'the page dialog opens');
  check(await until(async () => (await pageText(s)) === '110'), `the dialog goes to page 110 (page ${await pageText(s)})`);
  await sleep(600);
  const scrollY = async () => find((await s.read('zelvaroProbe.dump()')).tree, 'mcCon.clip')?.node.y;
  const top = await scrollY();
  const [cx, cy] = await stageToClient(s.read, 375, 600);
  await s.page.mouse.move(cx, cy);
  await s.page.mouse.wheel({ deltaY: 200 });
  const wheeled = await until(async () => { const y = await scrollY(); return y < top - 1 ? y : 0; }, 3000);
  check(wheeled < top - 1, `the wheel scrolls a long page (its text from y ${top} to ${wheeled})`);
  await s.page.mouse.wheel({ deltaY: -400 });
  check(await until(async () => (await scrollY()) === top, 3000), 'the wheel back up stops at the top');
  await s.page.keyboard.press('ArrowDown');
  check(await until(async () => (await scrollY()) < top - 1, 3000), 'the down arrow scrolls it');
  await s.page.keyboard.press('ArrowUp');
  check(await until(async () => (await scrollY()) === top, 3000), 'the up arrow scrolls it back');
  const pages = [];
  for (let i = 0; i < 12 && (await pageText(s)) === '110'; i++) {
    await s.page.keyboard.press('PageDown');
    await sleep(700);
    pages.push(`${await pageText(s)}@${Math.round(await scrollY())}`);
  }
  check(pages.length > 1 && pages[0].startsWith('110@') && (await pageText(s)) === '111',
        `Page Down scrolls page 110 to its end, then turns to 111 (${pages.join(' ')})`);

  // Recited, the line on air is marked in the screen reader's copy, as the band marks it.
  await typePage(s, '102');
  await until(async () => (await pageText(s)) === '102');
  await sleep(600);
  await tapPath(s, 'mcCon.clip.btnCon1.btn1');
  const marked = await until(() => s.read("[...document.querySelectorAll('#mirror mark')].map(m => m.parentElement.lang + ':' + m.textContent).join(' | ')"), 10000);
  check(/^ar:\S/.test(marked || ''), `the line being recited is marked in the copy (${marked})`);
  // The tapped line repeats: its clip goes back at the line's end, and the band stays on it.
  // Hidden behind another tab it must repeat on time too, not run on into the next lines (no
  // animation frames come there).
  const reciting = async () => (await s.read('zelvaroProbe.dump()')).sound.streams.find(t => t.path === 'mcCon.mcSound1')?.frame ?? -1;
  const markedNow = () => s.read("[...document.querySelectorAll('#mirror mark')].map(m => m.textContent).join(' | ')");
  const watch = async ms => {
    const frames = [], marks = new Set();
    for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
      frames.push(await reciting());
      marks.add(await markedNow());
    }
    return { back: frames.some((f, i) => i > 0 && f < frames[i - 1]), marks: [...marks] };
  };
  const onShow = await watch(9000);
  const away = await browser.newPage();
  await away.bringToFront();
  const hiddenRun = await watch(9000);
  await away.close();
  await s.page.bringToFront();
  check(onShow.back && hiddenRun.back && hiddenRun.marks.length === 1 && hiddenRun.marks[0] === marked.slice(3),
        `a tapped line repeats on time in a hidden tab (repeated shown: ${onShow.back}, hidden: ${hiddenRun.back}; ` +
        `lines marked while hidden: ${hiddenRun.marks.length})`);
  await tapPath(s, 'btnPause');

  check(await typePage(s, '5'), 'the page dialog opens again');
  check(await until(async () => (await pageText(s)) === '05'), `the dialog goes to page 5 (page ${await pageText(s)})`);
  await sleep(600);
  await shotChecked(s, '4-page-5');

  // A bookmark on page 5, kept in the browser's storage. First its saves are refused, as a phone's
  // browser may refuse them: each refusal is said on screen with its cause, in the words the
  // window's notice has, and the save is tried again until it succeeds once the fixture is gone.
  // The mark is set, cleared and set again, one save for each case.
  const marker = async () => find((await s.read('zelvaroProbe.dump()')).tree, 'mcCon.mcBookMe.mcBookMark')?.node.label;
  check(await until(async () => (await marker()) === 'gray'), 'page 5 is not marked yet');
  const notMarked = 'صفحوں کے نشان محفوظ نہیں ہو سکے';
  const refusals = [
    // A quota of 2 MB, which the book's cached files fill; what is left is filled with noise.
    { what: 'a 2 MB quota, full', cause: notMarked + ': ڈسک میں جگہ نہیں رہی۔', error: 'QuotaExceededError',
      on: async () => {
        await s.cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 2e6 });
        await s.read(`new Promise(done => {
          const open = indexedDB.open('fixture-noise', 1);
          open.onupgradeneeded = () => open.result.createObjectStore('noise');
          open.onerror = () => done(0);
          open.onsuccess = () => {
            const put = n => {
              if (n === 32) return (open.result.close(), done(n));
              const tx = open.result.transaction('noise', 'readwrite');
              tx.objectStore('noise').put(crypto.getRandomValues(new Uint8Array(65536)), n);
              tx.oncomplete = () => put(n + 1);
              tx.onabort = () => (open.result.close(), done(n));
            };
            put(0);
          };
        })`);
      },
      off: async () => {
        await s.cdp.send('Storage.overrideQuotaForOrigin', { origin });
        await s.read(`new Promise(done => { const r = indexedDB.deleteDatabase('fixture-noise'); r.onsuccess = r.onerror = done; })`);
      } },
    // Storage denied to the page while it runs, as a policy or a private mode may.
    { what: 'storage denied', cause: notMarked + ': ڈیٹا فولڈر میں لکھنے کی اجازت نہیں۔', error: 'SecurityError',
      on: () => s.read(`(() => { const t = IDBDatabase.prototype.transaction; window.fixtureOff = () => { IDBDatabase.prototype.transaction = t; };
        IDBDatabase.prototype.transaction = function () { throw new DOMException('denied', 'SecurityError'); }; })()`),
      off: () => s.read('fixtureOff()') },
    // A write's transaction aborted with no reason given: no cause is said.
    { what: 'a write aborted', cause: notMarked + '۔', error: 'AbortError',
      on: () => s.read(`(() => { const put = IDBObjectStore.prototype.put; window.fixtureOff = () => { IDBObjectStore.prototype.put = put; };
        IDBObjectStore.prototype.put = function (...a) { const r = put.apply(this, a); this.transaction.abort(); return r; }; })()`),
      off: () => s.read('fixtureOff()') },
  ];
  for (const [i, r] of refusals.entries()) {
    const want = i % 2 ? 'gray' : 'red';
    const before = await s.read('({ failed: zelvaroProbe.saves.failed, notices: zelvaroProbe.notices.length })');
    await r.on();
    await tapPath(s, 'mcCon.mcBookMe.mcBookMark');
    check(await until(async () => (await marker()) === want) &&
          await until(async () => (await s.read('zelvaroProbe.dump()')).statics.arrBookMe[5] === (want === 'red')),
          `${r.what}: a tap on the marker turns it ${want} on page 5`);
    const said = await until(() => s.read(`zelvaroProbe.saves.failed > ${before.failed} && !document.getElementById("notice").hidden &&
      zelvaroProbe.notices.slice(${before.notices}).find(n => n.startsWith(${JSON.stringify(r.cause)}))`), 12000);
    const logged = ((await s.read('zelvaroProbe.dump()')).log || []).filter(l => l.includes(r.error)).length > 0;
    check(!!said && logged, `${r.what}: the failed save is said with its cause (${said || (await s.read('zelvaroProbe.notices.at(-1)'))}) and logged (${r.error})`);
    const okBefore = await s.read('zelvaroProbe.saves.ok');
    await r.off();
    check(await until(() => s.read(`zelvaroProbe.saves.ok > ${okBefore}`), 15000), `${r.what}: once it is gone the save is tried again and succeeds`);
  }
  check(await s.read('zelvaroProbe.notices.at(-1)') === 'نشانات محفوظ ہو گئے۔', 'and that the marks are saved is said');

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
  // A composing keyboard: the digits are composed, then committed, and typed once.
  await s.cdp.send('Input.imeSetComposition', { text: '0', selectionStart: 1, selectionEnd: 1 });
  await s.cdp.send('Input.imeSetComposition', { text: '05', selectionStart: 2, selectionEnd: 2 });
  await s.cdp.send('Input.insertText', { text: '05' });
  await sleep(100);
  const typed = find((await s.read('zelvaroProbe.dump()')).tree, 'mcPageDialog.txtPage')?.node.text;
  check(typed === '05', `a composing keyboard types the page number once (${typed})`);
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

  // Offline, a page whose audio was never fetched says so; back online, its audio comes and is
  // heard.
  await tapPath(s, 'mcPlay.btnPlay');
  await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPage'), 20000);
  await sleep(300);
  await typePage(s, '120');
  check(await until(async () => (await pageText(s)) === '120'), `the dialog goes to page 120 offline (page ${await pageText(s)})`);
  const missingSaid = await until(() => s.read('!document.getElementById("notice").hidden && document.getElementById("notice").textContent'), 8000);
  check(!!missingSaid, `offline, the page says its audio is not there (${missingSaid})`);
  offline = false;
  await s.page.setOfflineMode(false);
  await wcdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const back = Date.now();
  check(await until(() => served.some(f => f.path.startsWith('/bundle/audio/') && f.at > back), 8000), 'back online, the audio is fetched again');
  await until(() => s.read('zelvaroProbe.fetching() === 0'), 10000);
  await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPlay'), 10000);
  await sleep(300);
  await s.read('zelvaroProbe.peak = 0');
  await tapPath(s, 'btnPlay');
  const peak120 = await until(() => s.read('zelvaroProbe.peak > 0.01 ? zelvaroProbe.peak : 0'), 6000);
  check(peak120 > 0.01, `page 120 is heard once its audio came (peak ${peak120.toFixed(3)})`);
  if (!(peak120 > 0.01)) console.log(JSON.stringify((await s.read('zelvaroProbe.dump()')).sound), served.filter(f => f.at > back).map(f => f.path).join(' '), await s.read('zelvaroProbe.notices.join(" | ")'));

  // Reading on, the module keeps only the last few pages' audio; back at page 120 its audio is
  // read again from the worker's cache, not downloaded, and heard.
  const audioHeld = () => s.read("FS.readdir('/bundle/audio').filter(n => n[0] !== '.')");
  const first = await audioHeld();
  const seen = new Set(first);
  for (let turn = 0; turn < 20 && seen.size < first.length + 7; turn++) {
    await s.page.keyboard.press('ArrowLeft');
    await sleep(400);
    await until(() => s.read('zelvaroProbe.fetching() === 0'), 8000);
    for (const n of await audioHeld()) seen.add(n);
  }
  const held = await audioHeld();
  check(seen.size >= first.length + 7 && held.length <= 6 && first.every(n => !held.includes(n)),
        `reading on, only the last pages' audio is kept (${held.length} files of ${seen.size} fetched; page 120's ${first.join(', ')} let go)`);
  const downloads = name => served.filter(f => f.path === '/bundle/audio/' + name && f.status === 200).length;
  const before120 = first.map(downloads);
  await typePage(s, '120');
  check(await until(async () => (await pageText(s)) === '120'), `the dialog goes back to page 120 (page ${await pageText(s)})`);
  check(await until(async () => (await audioHeld()).some(n => first.includes(n)), 8000) &&
        first.every((n, i) => downloads(n) === before120[i]),
        `page 120's audio is back from the worker's cache, not downloaded again (${first.map(downloads).join(', ')} downloads)`);
  await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPlay'), 10000);
  await sleep(300);
  await s.read('zelvaroProbe.peak = 0');
  await tapPath(s, 'btnPlay');
  const peakAgain = await until(() => s.read('zelvaroProbe.peak > 0.01 ? zelvaroProbe.peak : 0'), 6000);
  check(peakAgain > 0.01, `page 120 is heard again (peak ${peakAgain.toFixed(3)})`);
  await s.page.close();

  // The same states at one pixel a stage unit, against the native build's shots.
  const flat = { width: 750, height: 1334, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
  // A fresh profile: the book would open where the reader left it above.
  const fresh = await browser.createBrowserContext();
  const f = await openPage(flat, fresh);
  f.viewport = flat;
  await f.page.goto(origin + '/');
  await ready(f.read);
  // The offer of the whole book takes its room from the canvas: declined at the first key (a
  // key that does nothing in the book), the stage has it all.
  await until(() => f.read("document.getElementById('offline-get').textContent !== ''"), 10000);
  await f.page.keyboard.press('Shift');
  if (await until(() => f.read("!document.getElementById('offline').hidden"), 3000)) {
    await f.page.click('#offline-later');
    await until(() => f.read("document.getElementById('stage').height === 1334"), 3000);
  }
  await sleep(3000);
  // The canvas as presented, without the page's own controls above it.
  const canvasPng = async () => Buffer.from((await f.read("document.getElementById('stage').toDataURL('image/png')")).split(',')[1], 'base64');
  compareWithNative(await canvasPng(), nativeStart, 'the start screen');
  await tapPath(f, 'mcPlay.btnPlay');
  await sleep(3000);
  compareWithNative(await canvasPng(), nativeMain, 'page 1 waiting for Play');
  await partialRedraws(f, canvasPng);
  await f.page.close();
  await fresh.close();

  // An update on a host that sends max-age (sent since the start): the site is switched to a
  // new build; the first start finds the new worker and offers a reload, the second runs it.
  const u = await openPage(phone);
  await u.page.goto(origin + '/');
  await ready(u.read);
  const oldVersion = await u.read('zelvaroProbe.version');
  const siteB = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvaro-site-b-'));
  fs.cpSync(site, siteB, { recursive: true });
  const newVersion = 'ffff' + oldVersion.slice(4);
  const listing = path.join(siteB, 'files.json.gz');
  fs.writeFileSync(listing, zlib.gzipSync(zlib.gunzipSync(fs.readFileSync(listing)).toString().replaceAll(oldVersion, newVersion)));
  const swFile = path.join(siteB, 'sw.js');
  fs.writeFileSync(swFile, fs.readFileSync(swFile, 'utf8').replaceAll(oldVersion, newVersion));
  siteRoot = siteB;
  await u.page.reload();
  await ready(u.read);
  check(await until(() => u.read('!!zelvaroProbe.updateOffered && !document.getElementById("reload").hidden'), 15000), 'a waiting new version is offered as a reload');
  await u.page.reload();
  await ready(u.read);
  const got = await u.read('zelvaroProbe.version');
  check(got === newVersion, `under max-age=${maxAge} the second start runs the new build (${got}, was ${oldVersion})`);
  await u.page.close();
  siteRoot = site;
  fs.rmSync(siteB, { recursive: true, force: true });

}

async function audit() {
  // Lighthouse's audit of a first visit on its own phone profile (a slow 4G link and a CPU four
  // times slower, simulated): accessibility and the installable app are held to their marks;
  // performance is reported, not held: it is a score of times, which a loaded machine moves
  // (bench/web/lighthouse.mjs measures it).
  const l = await browser.newPage();
  const result = await lighthouse(origin + '/', { output: 'json', logLevel: 'error',
    onlyCategories: ['accessibility', 'performance', 'pwa', 'best-practices'] }, undefined, l);
  const scores = Object.fromEntries(Object.entries(result.lhr.categories).map(([k, c]) => [k, c.score]));
  const line = Object.entries(scores).map(([k, v]) => `${k} ${v}`).join(', ');
  const failing = Object.values(result.lhr.audits).filter(a => a.scoreDisplayMode === 'binary' && a.score === 0).map(a => a.id);
  check(scores.accessibility >= 0.95 && scores.pwa === 1 && scores['best-practices'] >= 0.95,
        `Lighthouse: ${line}${failing.length ? ' (failing: ' + failing.join(', ') + ')' : ''}`);
  await l.close();
}

// ---- the canvas redrawn in its changed rectangles alone ----
// A digit typed into the page dialog changes a few characters: only their rectangle is put, and
// the canvas then holds exactly what a whole composition of the stage draws (no stale pixels
// where the rectangles end). At one pixel a stage unit, the canvas and the module's shot share
// their pixels.
async function partialRedraws(f, canvasPng) {
  await tapPath(f, 'btnPage');
  if (!check(await until(async () => !!find((await f.read('zelvaroProbe.dump()')).tree, 'mcPageDialog')), 'the page dialog opens for the partial redraw')) return;
  await tapPath(f, 'mcPageDialog.txtPage');
  await sleep(500);
  const before = await f.read('({ pixels: zelvaroProbe.pixelsPut, frames: zelvaroProbe.frames })');
  await f.page.keyboard.type('7');
  const typed = await until(async () => find((await f.read('zelvaroProbe.dump()')).tree, 'mcPageDialog.txtPage')?.node.text === '7');
  await sleep(500);
  const after = await f.read('({ pixels: zelvaroProbe.pixelsPut, frames: zelvaroProbe.frames })');
  const whole = 750 * 1334, put = after.pixels - before.pixels;
  check(typed && after.frames > before.frames && put > 0 && put < whole * 0.02,
        `a typed digit puts only its rectangle (${put} pixels in ${after.frames - before.frames} frame(s), the frame has ${whole})`);
  const canvas = readPng(await canvasPng());
  const shot = readPng(Buffer.from(await f.read('zelvaroProbe.shot()'), 'base64'));
  let differ = 0;
  for (let i = 0; i < canvas.rgba.length && canvas.width === shot.width; i += 4)
    if (canvas.rgba[i] !== shot.rgba[i] || canvas.rgba[i + 1] !== shot.rgba[i + 1] || canvas.rgba[i + 2] !== shot.rgba[i + 2]) differ++;
  check(canvas.width === shot.width && canvas.height === shot.height && differ === 0,
        `after the partial redraws the canvas is the stage composed whole (${differ} pixels differ)`);
}

// Opens the book in a page of `context` and returns the page's session.
async function openBook(context) {
  const t = await openPage(phone, context, true);
  t.viewport = phone;
  await t.page.goto(origin + '/');
  if (!await ready(t.read)) throw new Error('the app did not start');
  await tapPath(t, 'mcPlay.btnPlay');
  await until(async () => !!find((await t.read('zelvaroProbe.dump()')).tree, 'btnPage'), 20000);
  await sleep(300);
  return t;
}
async function markerOf(t) {
  return find((await t.read('zelvaroProbe.dump()')).tree, 'mcCon.mcBookMe.mcBookMark')?.node.label;
}
function savesSettled(t) {
  return until(() => t.read('!zelvaroProbe.saving'), 8000);
}

// Two tabs of one profile share the browser's storage: one marks odd pages and the other even
// ones, each pair tapped at the same moment, so that each tab saves while the other's save is
// on its way. Every mark is kept, and each tab shows the other's at its next page.
async function twoTabs() {
  const context = await browser.createBrowserContext();
  try {
    const a = await openBook(context), b = await openBook(context);
    const pairs = [['5', '6'], ['7', '8'], ['9', '10']];
    for (const [pa, pb] of pairs) {
      for (const [t, p] of [[a, pa], [b, pb]]) {
        await t.page.bringToFront();
        await typePage(t, p);
        await until(async () => Number(await pageText(t)) === Number(p));
        await sleep(400);
      }
      await Promise.all([tapPath(a, 'mcCon.mcBookMe.mcBookMark'), tapPath(b, 'mcCon.mcBookMe.mcBookMark')]);
      check(await until(async () => (await markerOf(a)) === 'red' && (await markerOf(b)) === 'red'),
            `both tabs mark their page at once (${pa} and ${pb})`);
    }
    await Promise.all([savesSettled(a), savesSettled(b)]);
    await sleep(1500);
    // Tab A turns to B's last page: its marker shows B's mark.
    await a.page.bringToFront();
    await typePage(a, '10');
    await until(async () => (await pageText(a)) === '10');
    check(await until(async () => (await markerOf(a)) === 'red'), "a tab shows the other tab's mark on its next page");
    // A third tab reads what the storage holds.
    const c = await openBook(context);
    const flags = (await c.read('zelvaroProbe.dump()')).statics.arrBookMe;
    const kept = pairs.flat().filter(p => flags[Number(p)] === true);
    check(kept.length === 6, `the storage keeps the marks of both tabs (${kept.join(', ') || 'none'} of 5 to 10)`);
    for (const t of [a, b, c]) await t.page.close();
  } finally {
    await context.close();
  }
}

// IndexedDB refused (as a browser's private mode or a policy may): the book still opens and
// marks, and says once that marks will not outlive the tab.
async function storageRefused() {
  const context = await browser.createBrowserContext();
  try {
    const t = await openPage(phone, context);
    t.viewport = phone;
    await t.page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('The user denied access', 'SecurityError'); };
    });
    await t.page.goto(origin + '/');
    check(await ready(t.read), 'with IndexedDB refused the app starts');
    const said = await until(() => t.read('zelvaroProbe.notices.length ? zelvaroProbe.notices : null'), 5000);
    check(said && said.length === 1 && !(await t.read('document.getElementById("notice").hidden')),
          `and says once, on screen, that marks will not be kept (${said && said.join(' | ')})`);
    await tapPath(t, 'mcPlay.btnPlay');
    await until(async () => !!find((await t.read('zelvaroProbe.dump()')).tree, 'btnPage'), 20000);
    await sleep(300);
    await tapPath(t, 'mcCon.mcBookMe.mcBookMark');
    check(await until(async () => (await markerOf(t)) === 'red'), 'a page can still be marked for this visit');
    await sleep(1000);
    check((await t.read('zelvaroProbe.notices.length')) === 1, 'a save without storage says nothing more');
    await t.page.close();
  } finally {
    await context.close();
  }
}

// ---- what the page shows beside the book never covers it ----
// The offer of the whole book (its progress bar too), the reload offer and a notice of two lines,
// all shown at once, on the start screen and every page: no text and no control of the page (the
// boxes the screen reader's copy is made from, cut to the stage) may lie under any of them. On the
// phone upright and on its side, and in a desktop's window.
async function barsBesideTheBook() {
  const landscape = { ...phone, width: phone.height, height: phone.width };
  const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
  const runs = { ...await barsOverPages([phone, landscape], 177), ...await barsOverPages([desktop], 177) };
  for (const [name, r] of Object.entries(runs))
    check(r.views === 178 && r.covered.length === 0,
          `${name}: the bars cover no text or control on the start screen and ${r.views - 1} pages ` +
          `(${r.boxes} boxes; ${r.covered.slice(0, 6).join('; ') || 'none covered'})`);
}

// Turns through the book from the start screen to page LAST, at each page reading, in each
// viewport, which of the page's texts and controls lie under a bar.
async function barsOverPages(viewports, last) {
  // The longest notice the app gives.
  const longestNotice = 'اس براؤزر میں نشانات محفوظ نہیں رہ سکتے (محفوظ جگہ بند ہے)۔ بند کرنے پر مٹ جائیں گے۔';
  const context = await browser.createBrowserContext();
  const result = Object.fromEntries(viewports.map(v => [`${v.width}x${v.height}`, { views: 0, boxes: 0, covered: [] }]));
  try {
    const s = await openPage(viewports[0], context);
    await s.page.goto(origin + '/');
    if (!check(await ready(s.read), 'the app starts for the bars')) return result;
    // A first visit in a fresh profile: the whole book is offered (shown here before the first
    // touch, for the start screen).
    check(await until(() => s.read("document.getElementById('offline-get').textContent !== ''"), 15000), 'the offer of the whole book is made');
    const frames = await s.read('zelvaroProbe.frames');
    await s.read(`(() => {
      document.getElementById('offline').hidden = false;
      document.getElementById('offline-bar').hidden = false;
      document.getElementById('reload').hidden = false;
      const n = document.getElementById('notice');
      n.textContent = ${JSON.stringify(longestNotice)};
      n.hidden = false;
    })()`);
    // The stage drawn anew in the room the bars leave.
    await until(() => s.read(`zelvaroProbe.frames > ${frames}`), 2000);
    const look = async label => {
      for (const v of viewports) {
        const r = result[`${v.width}x${v.height}`];
        if (viewports.length > 1) {
          const drawn = await s.read('zelvaroProbe.frames');
          await s.page.setViewport(v);
          await until(() => s.read(`zelvaroProbe.frames > ${drawn}`), 2000);
        }
        const seen = await s.read(`(() => {
          const m = JSON.parse(Module.UTF8ToString(Module._zl_page_mirror()));
          const bars = ['offline', 'reload', 'notice'].map(id => document.getElementById(id))
            .filter(e => !e.hidden).map(e => [e.id, e.getBoundingClientRect()]);
          const items = m.texts.map(t => ['"' + t.text.slice(0, 16) + '"', t.box]).concat(m.buttons.map(b => [b.name, b.box]));
          const under = [];
          for (const [what, [x, y, w, h]] of items) {
            const l = Math.max(0, x), t = Math.max(0, y), r = Math.min(750, x + w), b = Math.min(1334, y + h);
            if (r <= l || b <= t) continue;
            const [cl, ct] = zelvaroProbe.toClient(l, t), [cr, cb] = zelvaroProbe.toClient(r, b);
            for (const [id, o] of bars)
              if (cl < o.right && cr > o.left && ct < o.bottom && cb > o.top) under.push(what + ' under #' + id);
          }
          return { boxes: items.length, bars: bars.length, under };
        })()`);
        r.views++;
        r.boxes += seen.boxes;
        if (seen.bars !== 3) r.covered.push(`${label}: ${seen.bars} bars shown`);
        r.covered.push(...seen.under.map(u => `${label}: ${u}`));
      }
    };
    await look('start');
    await tapPath(s, 'mcPlay.btnPlay');
    if (!await until(async () => !!find((await s.read('zelvaroProbe.dump()')).tree, 'btnPage'), 20000)) return result;
    for (let p = 1; p <= last; p++) {
      await look(`page ${p}`);
      if (p === last) break;
      // The next page by the key (the book reads right to left); a key in the middle of a turn
      // may be taken by it, so it is pressed again.
      let turned = false;
      for (let i = 0; i < 4 && !turned; i++) {
        await s.page.keyboard.press('ArrowLeft');
        turned = await until(async () => Number(await pageText(s)) === p + 1, 1500);
      }
      if (!turned) {
        result[Object.keys(result)[0]].covered.push(`page ${p} did not turn (at ${await pageText(s)})`);
        break;
      }
    }
    await s.page.close();
  } finally {
    await context.close();
  }
  return result;
}
