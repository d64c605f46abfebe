// The page around the module: fetches the module and the bundle (showing how far it has come),
// presents the runtime's frames on the canvas, turns touch, mouse, keys and the browser's back
// into the runtime's input, plays the mixer through Web Audio, keeps a copy of the page for
// screen readers and provides the services the module asks for (Module.zelvaro.*).
'use strict';
(function () {
  const $ = id => document.getElementById(id);
  const canvas = $('stage');
  const ctx = canvas.getContext('2d', { alpha: false });
  const typing = $('typing');
  const dialogEl = $('dialog');
  const verbose = new URLSearchParams(location.search).has('verbose');
  const KEY = { back: 1, menu: 2, search: 3, enter: 4, backspace: 5, character: 6 };
  // The reading keys scroll a long page; Page Up/Down turn the page at either end of it.
  const READING = { ArrowUp: 7, ArrowDown: 8, PageUp: 9, PageDown: 10 };
  const MB = n => (n / 1e6).toLocaleString('ur', { maximumFractionDigits: 1 }) + ' MB';

  let files = null;
  let cacheName = '';
  let running = false;
  let timer = 0;
  let rafPending = false;
  let pointerId = null;
  let audio = null;
  let wantAwake = false;
  let wakeLock = null;
  let leaving = false;
  const fetching = new Set();
  const arrived = new Map();  // bytes fetched before the worker took over, for its cache

  // What the tests read: the loudest recent output sample, the frames presented, the state as
  // the driver dumps it, where a stage point is on the page, and the stage as a PNG.
  const probe = (window.zelvaroProbe = {
    peak: 0, frames: 0, pixelsPut: 0, steps: 0, hiddenSteps: 0, next: 0, firstFrameAt: 0, startMs: 0, presentedAt: 0, releasedAt: 0,
    progressAt: 0, shares: [], opened: [], notices: [], saves: { ok: 0, failed: 0 }, version: '', ready: false,
    dump: () => JSON.parse(Module.UTF8ToString(Module._zl_dump())),
    fetching: () => fetching.size,
    toClient(x, y) {
      const r = canvas.getBoundingClientRect(), info = Module._zl_frame_info;
      const scale = info(2) / info(4);  // canvas pixels per stage unit
      return [r.left + (info(0) + x * scale) * r.width / canvas.width,
              r.top + (info(1) + y * scale) * r.height / canvas.height];
    },
    shot() {
      if (!withString('/tmp/zelvaro-shot.png', p => Module._zl_shot(p))) return '';
      const bytes = FS.readFile('/tmp/zelvaro-shot.png');
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    },
  });

  function log(text) {
    if (verbose) console.log('zelvaro: ' + text);
  }

  // ---- what the reader is told: the start's progress, and short notices ----
  const boot = $('boot');
  function progress(done, total) {
    const share = total > 0 ? Math.min(1, done / total) : 0;
    $('boot-fill').style.width = (100 * share).toFixed(1) + '%';
    boot.setAttribute('aria-valuenow', String(Math.round(100 * share)));
    $('boot-bytes').textContent = `${MB(done)} / ${MB(total)}`;
    if (!probe.progressAt) probe.progressAt = performance.now();
  }
  function bootFailed(text) {
    $('boot-text').textContent = text;
    boot.classList.add('failed');
  }

  // The offers and notices stand in bars the canvas is laid out around (zelvaro.css), so a bar that
  // comes or goes moves the stage: never under a finger on it, but once the finger is lifted.
  const barsDue = new Map();
  function showBar(el, shown) {
    if (pointerId === null) el.hidden = !shown;
    else barsDue.set(el, shown);
  }
  function barsAfterTouch() {
    if (pointerId !== null) return;
    for (const [el, shown] of barsDue) el.hidden = !shown;
    barsDue.clear();
  }
  window.addEventListener('pointerup', barsAfterTouch);
  window.addEventListener('pointercancel', barsAfterTouch);

  const noticeEl = $('notice');
  let noticeTimer = 0;
  // One line below the stage for a few seconds; the same text again only renews it.
  function notice(text, ms = 6000) {
    probe.notices.push(text);
    noticeEl.textContent = text;
    showBar(noticeEl, true);
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => showBar(noticeEl, false), ms);
  }

  // ---- the loop: a step when something is due, otherwise asleep until an event ----
  // A hidden tab gets no animation frames: a timer steps it then, so time follows the sound.
  function wake() {
    if (!running || rafPending) return;
    rafPending = true;
    if (document.visibilityState === 'hidden') setTimeout(frame, 0);
    else requestAnimationFrame(frame);
  }

  function frame() {
    rafPending = false;
    if (!running) return;
    if (timer) {
      clearTimeout(timer);
      timer = 0;
    }
    const next = Module._zl_step(performance.now());
    probe.steps++;
    if (document.visibilityState === 'hidden') probe.hiddenSteps++;
    probe.next = next;
    present();
    afterFrame();
    fetchMissing();
    followAudio();
    followTyping();
    followPage();
    if (next < 0) return;
    // Hidden, an animation's every-frame step is a 60 Hz timer instead.
    const hidden = document.visibilityState === 'hidden';
    if (next <= 4 && !hidden) wake();
    else timer = setTimeout(() => { timer = 0; wake(); }, Math.max(hidden ? 16 : 0, next - 2));
  }

  // What can wait is done in a task after the frame's, so the frame is painted first: the
  // pictures asked for, the sound decoded, then the neighbouring pages made ready.
  let afterPending = false;
  function afterFrame() {
    if (afterPending) return;
    afterPending = true;
    setTimeout(() => {
      afterPending = false;
      if (!running) return;
      Module._zl_after_frame();
      fetchMissing();
      prepareSoon();
    }, 0);
  }

  // Between events, the neighbouring pages are made ready an item at a time (a text laid out,
  // a picture decoded), so a turn finds its work done. Each item is a task of its own: a touch
  // waits behind one item at most.
  let preparing = false;
  function prepareSoon() {
    if (preparing || !running) return;
    preparing = true;
    setTimeout(() => {
      preparing = false;
      if (!running || rafPending) return;  // a frame is due first; it asks again after it
      if (navigator.scheduling && navigator.scheduling.isInputPending && navigator.scheduling.isInputPending()) {
        prepareSoon();
        return;
      }
      // A picture on its way would be left for the turn: its arrival asks again.
      let coming = 0;
      for (const rel of fetching) if (!rel.startsWith('audio/') && !retries.has(rel)) coming = 1;
      if (Module._zl_prepare(coming)) prepareSoon();
    }, 0);
  }

  // Only the frame's changed rectangles are put, each in bands of rows that the module converts
  // to RGBA as they are put, from a view of its memory (no copy).
  function present() {
    const n = Module._zl_frame_changed();
    if (!n) return;
    const info = Module._zl_frame_info, rect = Module._zl_frame_rect;
    const x = info(0), y = info(1), w = info(2), h = info(3);
    if (w <= 0 || h <= 0) return;
    for (let i = 0; i < n; i++) {
      const rx = rect(i, 0), ry = rect(i, 1), rw = rect(i, 2), rh = rect(i, 3);
      const rows = Module._zl_frame_band_rows(i);
      for (let b = 0; rows > 0 && b * rows < rh; b++) {
        const ptr = Module._zl_frame_band(i, b);
        const bh = Math.min(rows, rh - b * rows);
        ctx.putImageData(new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, rw * bh * 4), rw, bh), x + rx, y + ry + b * rows);
      }
      probe.pixelsPut += rw * rh;
    }
    Module._zl_frame_shown();
    probe.frames++;
    probe.presentedAt = performance.now();
    if (!probe.firstFrameAt) {
      probe.firstFrameAt = probe.presentedAt;
      boot.hidden = true;
      probe.ready = true;
    }
  }

  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, w, h);
    }
    Module._zl_resize(w, h);
    wake();
  }

  // ---- files ----
  // A file of the site as a stream, its bytes counted as they come and a .gz one inflated;
  // before the worker runs, the bytes as fetched are kept for its cache.
  async function fetchStream(url, onBytes) {
    const res = await fetch(url);
    if (!res.ok) throw new Error(url + ': ' + res.status);
    let body = res.body;
    if (onBytes) {
      const counter = new TransformStream({ transform(chunk, c) { onBytes(chunk.byteLength); c.enqueue(chunk); } });
      body = body.pipeThrough(counter);
    }
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) {
      const [keep, use] = body.tee();
      new Response(keep).arrayBuffer().then(b => arrived.set(url, new Uint8Array(b)), () => {});
      body = use;
    }
    if (!url.endsWith('.gz')) return body;
    return body.pipeThrough(inflateSlices()).pipeThrough(new DecompressionStream('gzip'));
  }
  // Inflating runs on the page's thread, a chunk in the task that hands it over: a large chunk
  // (much of a file that came at once) goes in slices, each in a task of its own.
  const INFLATE_SLICE = 32768;
  function inflateSlices() {
    return new TransformStream({
      async transform(chunk, c) {
        for (let at = 0; at < chunk.byteLength; at += INFLATE_SLICE) {
          if (at) await yieldToPage();
          c.enqueue(chunk.subarray(at, at + INFLATE_SLICE));
        }
      },
    });
  }
  async function download(url, onBytes) {
    return new Uint8Array(await new Response(await fetchStream(url, onBytes)).arrayBuffer());
  }

  function store(rel, bytes) {
    const path = '/bundle/' + rel;
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }

  // The module and what the first paint needs are fetched at once, with one progress bar.
  let doneBytes = 0, totalBytes = 0;
  const counted = n => { doneBytes += n; progress(doneBytes, totalBytes); };
  const listed = download('files.json.gz').then(bytes => JSON.parse(new TextDecoder().decode(bytes))).then(list => {
    files = list;
    probe.version = list.version;
    cacheName = 'zelvaro-' + list.version;
    totalBytes = list.module.bytes + list.first.reduce((n, rel) => n + list.files[rel].bytes, 0);
    progress(0, totalBytes);
    return list;
  });
  const firstFiles = listed.then(list => Promise.all(list.first.map(rel =>
    download(list.files[rel].url, counted).then(bytes => [rel, bytes]))));
  // The module compiles as it arrives.
  const moduleStream = listed.then(list => fetchStream(list.module.url, counted));

  // Pictures and audio the module asks for; a failed one is asked again with a growing wait,
  // and at once when the browser is back online.
  const retries = new Map();  // rel -> { attempt, timer }
  function fetchMissing() {
    const list = Module.UTF8ToString(Module._zl_missing_files());
    for (const rel of list.split('\n')) if (rel) fetchLater(rel, 0);
  }
  function fetchLater(rel, ms) {
    if (fetching.has(rel)) return;
    const entry = files && files.files[rel];
    if (!entry) return;  // not on the site (a twice-size render that was never made)
    fetching.add(rel);
    setTimeout(() => fetchNow(rel, entry), ms);
  }
  function fetchNow(rel, entry) {
    const r = retries.get(rel);
    if (r) clearTimeout(r.timer);
    const viaWorker = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    download(entry.url)
      .then(bytes => {
        store(rel, bytes);
        retries.delete(rel);
        withString(rel, p => Module._zl_file_arrived(p));
        if (rel.startsWith('audio/') && viaWorker) keepAudio(rel);
      })
      .catch(e => {
        const attempt = (retries.get(rel)?.attempt || 0) + 1;
        const wait = Math.min(30000, 1000 * 2 ** (attempt - 1));
        log(`cannot fetch ${rel} (${e.message}); again in ${wait} ms`);
        if (rel.startsWith('audio/')) notice('اس صفحے کی آواز ابھی نہیں آ سکی: انٹرنیٹ سے جڑنے پر سنائی دے گی۔');
        const timer = setTimeout(() => { fetching.delete(rel); fetchLater(rel, 0); }, wait);
        retries.set(rel, { attempt, timer, entry });
        return 'failed';
      })
      .then(failed => {
        if (failed !== 'failed') fetching.delete(rel);
        wake();
      });
  }
  // A page's audio stays in the module's files while it is one of the last few fetched; older
  // ones are let go (41 MB for the whole book would stay otherwise). Only those that came
  // through the service worker, which keeps them: asking again is read from its cache, not
  // downloaded. A file still being played stays readable until it is closed.
  const AUDIO_KEPT = 6;
  const audioKept = [];
  function keepAudio(rel) {
    const at = audioKept.indexOf(rel);
    if (at >= 0) audioKept.splice(at, 1);
    audioKept.push(rel);
    while (audioKept.length > AUDIO_KEPT) {
      const old = audioKept.shift();
      try {
        FS.unlink('/bundle/' + old);
      } catch (e) {
        continue;
      }
      withString(old, p => Module._zl_file_dropped(p));
    }
  }
  window.addEventListener('online', () => {
    for (const [rel, r] of retries) {
      clearTimeout(r.timer);
      fetching.delete(rel);
      fetchLater(rel, 0);
    }
  });

  function withString(text, fn) {
    const n = Module.lengthBytesUTF8(text) + 1;
    const p = Module._malloc(n);
    Module.stringToUTF8(text, p, n);
    try { return fn(p); } finally { Module._free(p); }
  }

  // ---- input ----
  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }

  function pointer(phase, e) {
    const [x, y] = toCanvas(e);
    Module._zl_pointer(phase, x, y);
    // Within the touch, so that a phone brings up its keyboard for a text that took the focus.
    followTyping();
    wake();
  }

  canvas.addEventListener('pointerdown', e => {
    if (!running || pointerId !== null || !e.isPrimary) return;
    pointerId = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    pointer(0, e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', e => {
    if (e.pointerId !== pointerId) return;
    pointer(1, e);
  });
  function release(e) {
    if (e.pointerId !== pointerId) return;
    pointerId = null;
    probe.releasedAt = performance.now();
    // A touch's user activation arrives with its release: sound may start only now.
    startAudio();
    pointer(2, e);
  }
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('contextmenu', e => e.preventDefault());
  // The wheel scrolls a long page. A notch is 100 pixels in Chromium and Firefox, three lines
  // where the browser counts lines; a trackpad's small deltas give parts of a notch. With Ctrl
  // (a trackpad's pinch) the browser zooms.
  canvas.addEventListener('wheel', e => {
    if (!running || e.ctrlKey || !e.deltaY) return;
    e.preventDefault();
    const notches = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY * 10 : e.deltaY / 100;
    const [x, y] = toCanvas(e);
    Module._zl_wheel(x, y, notches);
    wake();
  }, { passive: false });

  function sendKey(code, ch) {
    Module._zl_key(code, ch || 0);
    wake();
  }

  // A tap on a stage element by its instance name, as a finger would give it.
  function press(box) {
    const info = Module._zl_frame_info;
    const scale = info(2) / info(4);
    const x = info(0) + (box[0] + box[2] / 2) * scale, y = info(1) + (box[1] + box[3] / 2) * scale;
    Module._zl_pointer(0, x, y);
    Module._zl_pointer(2, x, y);
    startAudio();
    wake();
  }
  function pressNamed(name) {
    const b = mirrorButtons.get(name);
    if (!b) return false;
    press(b);
    return true;
  }

  // The book reads right to left: the left arrow is the next page.
  const TURN = { ArrowLeft: 'btnNext', ArrowRight: 'btnPrev' };
  window.addEventListener('keydown', e => {
    if (!running || dialogEl.open || e.isComposing || e.keyCode === 229) return;
    if (TURN[e.key] && e.target !== typing && pressNamed(TURN[e.key])) {
      e.preventDefault();
      return;
    }
    // A control of the page's copy takes its own Enter and Space (a click).
    if (e.target instanceof HTMLButtonElement && (e.key === 'Enter' || e.key === ' ')) return;
    let code = 0, ch = 0;
    if (e.key === 'Escape') code = KEY.back;
    else if (e.key === 'ContextMenu') code = KEY.menu;
    else if (e.key === 'F3') code = KEY.search;
    else if (e.key === 'Enter') { code = KEY.enter; ch = 13; }
    else if (e.key === 'Backspace') { code = KEY.backspace; ch = 8; }
    else if (READING[e.key] && e.target !== typing) code = READING[e.key];
    else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && e.target !== typing && !(e.target instanceof HTMLButtonElement)) {
      code = KEY.character;
      ch = e.key.codePointAt(0);
    }
    if (!code) return;
    e.preventDefault();
    startAudio();
    sendKey(code, ch);
  });
  // The phone's keyboard types into a hidden field while a text of the stage has the focus. A
  // composing keyboard sends the text once, when the composition ends; what it typed while
  // composing is not typed again.
  let composing = false;
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => {
    composing = false;
    flushTyping();
  });
  typing.addEventListener('input', e => {
    if (composing || e.isComposing) return;
    flushTyping();
  });
  function flushTyping() {
    for (const c of typing.value) sendKey(KEY.character, c.codePointAt(0));
    typing.value = '';
  }

  function followTyping() {
    const want = !!Module._zl_wants_text();
    if (want && document.activeElement !== typing) typing.focus({ preventScroll: true });
    if (!want && document.activeElement === typing) typing.blur();
  }

  // The browser's back (button or gesture) is the application's Back: an entry of our own
  // stays on top of the history, and each back is given to the runtime.
  function armBack() {
    history.replaceState({ zelvaro: 'base' }, '');
    history.pushState({ zelvaro: 'app' }, '');
  }
  window.addEventListener('popstate', () => {
    if (!running || leaving) return;
    history.pushState({ zelvaro: 'app' }, '');
    sendKey(KEY.back, 0);
  });

  // ---- the page's copy for screen readers: its texts and a labelled button per control ----
  const mirror = $('mirror');
  const LABELS = {
    btnPlay: 'آواز چلائیں', btnPause: 'آواز روکیں', btnNext: 'اگلا صفحہ', btnPrev: 'پچھلا صفحہ',
    btnPage: 'صفحہ نمبر پر جائیں', btnBack: 'واپس', btnGo: 'جائیں', btnHelp: 'مدد اور معلومات',
    btnShareToFriends: 'دوستوں کو بھیجیں', btnYes: 'ہاں', btnNo: 'نہیں', btnClose: 'بند کریں',
  };
  const mirrorButtons = new Map();
  let mirroredVersion = -1, mirrorDue = 0, mirrorText = '';
  function followPage() {
    const v = Module._zl_version();
    if (v === mirroredVersion) return;
    // At most a few times a second: an animation changes the version every frame.
    if (mirrorDue) return;
    mirrorDue = setTimeout(() => {
      mirrorDue = 0;
      mirroredVersion = Module._zl_version();
      buildMirror(JSON.parse(Module.UTF8ToString(Module._zl_page_mirror())));
    }, 250);
  }
  function buildMirror(m) {
    mirrorButtons.clear();
    for (const b of m.buttons || []) mirrorButtons.set(b.name, b.box);
    const key = JSON.stringify([m.texts.map(t => [t.text, !!t.marked]), [...mirrorButtons.keys()]]);
    if (key === mirrorText) return;
    mirrorText = key;
    const focused = document.activeElement && document.activeElement.dataset.name;
    const texts = m.texts || [];
    const page = texts.find(t => t.name === 'txtPage' && /^[0-9]+$/.test(t.text));
    mirror.textContent = '';
    const h = document.createElement('h1');
    h.textContent = page ? `صفحہ ${Number(page.text)}` : document.title;
    mirror.appendChild(h);
    for (const t of texts) {
      if (t === page) continue;
      const p = document.createElement('p');
      p.lang = t.lang;
      p.dir = t.lang === 'en' ? 'ltr' : 'rtl';
      if (t.marked) {
        // The line being recited, as the gold band marks it on the canvas.
        const mark = document.createElement('mark');
        mark.textContent = t.text;
        p.appendChild(mark);
      } else {
        p.textContent = t.text;
      }
      mirror.appendChild(p);
    }
    const nav = document.createElement('nav');
    nav.setAttribute('aria-label', 'کتاب کے بٹن');
    for (const [name] of mirrorButtons) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.name = name;
      b.textContent = LABELS[name] || name.replace(/^btn/, '');
      b.addEventListener('click', () => pressNamed(name));
      nav.appendChild(b);
      if (name === focused) setTimeout(() => b.focus(), 0);
    }
    mirror.appendChild(nav);
    mediaTitle(page ? `صفحہ ${Number(page.text)}` : 'Zelvaro');
  }

  // ---- the lock screen's player: the page's title with Play and Pause ----
  function mediaTitle(title) {
    if (!('mediaSession' in navigator) || !window.MediaMetadata) return;
    if (navigator.mediaSession.metadata && navigator.mediaSession.metadata.title === title) return;
    navigator.mediaSession.metadata = new MediaMetadata({ title, artist: 'Zelvaro',
      artwork: [{ src: 'icon-512.png', sizes: '512x512', type: 'image/png' }] });
  }
  if ('mediaSession' in navigator) {
    try {
      navigator.mediaSession.setActionHandler('play', () => { pressNamed('btnPlay'); });
      navigator.mediaSession.setActionHandler('pause', () => { pressNamed('btnPause'); });
    } catch (e) {}
  }

  // ---- sound: Web Audio pulls the mixer's frames ----
  function makeAudio() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    const ac = new AC({ sampleRate: 48000, latencyHint: 'interactive' });
    const node = ac.createScriptProcessor(1024, 0, 2);
    let told = false;
    node.onaudioprocess = e => {
      const out = e.outputBuffer;
      const n = out.length;
      const base = Module._zl_audio_render(n) >> 2;
      const heap = Module.HEAPF32;
      const left = out.getChannelData(0), right = out.getChannelData(1);
      let peak = 0;
      for (let i = 0; i < n; i++) {
        const l = heap[base + 2 * i], r = heap[base + 2 * i + 1];
        left[i] = l;
        right[i] = r;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      probe.peak = Math.max(probe.peak * 0.9, peak);
      if (!told) {
        told = true;
        Module._zl_audio_started();
      }
      // Hidden, the timers that step the runtime may be slowed: each pull steps it too.
      if (document.visibilityState === 'hidden') wake();
    };
    node.connect(ac.destination);
    // Each start of the context is a new device to the module's clock.
    audio = { ac, node, restarted: () => { told = false; } };
  }

  // The context is made when sound is first wanted or allowed, not at start: making it takes a
  // while on a slow phone, and the first frame does not need it.
  function startAudio() {
    if (!audio) makeAudio();
    if (audio && audio.ac.state !== 'running') audio.ac.resume().then(wake, () => {});
  }

  // The module says when sound is wanted; after a long silence the context sleeps, and it
  // wakes when sound is wanted again (the module's clock waits for its first pull).
  let wanted = false;
  function followAudio() {
    const want = !!Module._zl_wants_audio();
    if (audio && wanted && !want && audio.ac.state === 'running') {
      audio.ac.suspend();
      audio.restarted();
      Module._zl_audio_stopped();
    } else if (want && (!audio || audio.ac.state !== 'running')) {
      startAudio();
    }
    wanted = want;
    if ('mediaSession' in navigator) navigator.mediaSession.playbackState = want ? 'playing' : 'paused';
    followWakeLock(want);
  }

  function followWakeLock(sounding) {
    const want = wantAwake && sounding && document.visibilityState === 'visible';
    if (!('wakeLock' in navigator)) return;
    if (want && !wakeLock) {
      wakeLock = 'pending';
      navigator.wakeLock.request('screen').then(l => {
        wakeLock = l;
        l.addEventListener('release', () => { wakeLock = null; });
      }, () => { wakeLock = null; });
    } else if (!want && wakeLock && wakeLock !== 'pending') {
      wakeLock.release();
      wakeLock = null;
    }
  }
  document.addEventListener('visibilitychange', () => {
    // A frame asked of a hidden tab never comes: ask again the way that now works.
    rafPending = false;
    wake();
  });

  // ---- services ----
  function dialog(title, message, buttons) {
    dialogEl.querySelector('h2').textContent = title;
    dialogEl.querySelector('p').textContent = message;
    const row = dialogEl.querySelector('.buttons');
    row.textContent = '';
    let answered = false;
    const answer = label => {
      if (answered) return;
      answered = true;
      if (dialogEl.open) dialogEl.close();
      withString(label, p => Module._zl_dialog_answer(p));
      wake();
    };
    for (const label of buttons) {
      const b = document.createElement('button');
      b.textContent = label;
      b.addEventListener('click', () => answer(label));
      row.appendChild(b);
    }
    dialogEl.oncancel = e => { e.preventDefault(); answer(''); };
    dialogEl.showModal();
  }

  function openUrl(url) {
    probe.opened.push(url);
    if (url.startsWith('mailto:')) {
      location.href = url;
      return 1;
    }
    window.open(url, '_blank', 'noopener');
    return 1;
  }

  async function share(subject, message, pngPath) {
    let file = null;
    if (pngPath) {
      const bytes = FS.readFile(pngPath);
      file = new File([bytes], 'zelvaro.png', { type: 'image/png' });
    }
    const data = { title: subject, text: message };
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) data.files = [file];
    const record = { subject, message, image: !!file, via: 'share' };
    probe.shares.push(record);
    if (navigator.share) {
      try {
        await navigator.share(data);
        return;
      } catch (e) {
        if (e.name === 'AbortError') return;
      }
    }
    record.via = 'download';
    // No share sheet: the picture downloads and the text goes on the clipboard.
    if (file) {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(file);
      a.download = 'zelvaro.png';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    }
    if (navigator.clipboard) navigator.clipboard.writeText(message).catch(() => {});
  }

  function keepAwake(on) {
    wantAwake = on;
  }

  function exit() {
    running = false;
    leaving = true;
    // Out of our two history entries; an installed app closes, a tab goes back.
    history.go(-2);
  }

  // ---- the store in the browser's storage (IndexedDB) ----
  // Each tab has its own copy of the data folder. A save is one step under a lock all tabs
  // share: the storage's files are read into the folder, the module writes what it changed
  // since its last save on top of them, and the folder goes back to the storage. So two tabs
  // never lose each other's marks. A save that fails (storage full, refused, the transaction
  // aborted, or never answered) is said once for each cause, named as the window names it, and
  // tried again with a growing wait; the marks stay in the module meanwhile.
  const SAVE_TIMEOUT_MS = 4000;
  const DATA = '/data';
  let syncing = false, syncAgain = false, saveWait = 0, saveRetry = 0;
  const saveFailuresSaid = new Set();
  let storeUsable = true;
  const channel = window.BroadcastChannel ? new BroadcastChannel('zelvaro-store') : null;

  // A call into the storage, answered by its callback (an error's name says why), or an error
  // of its own when no answer comes.
  function timed(what, start) {
    return new Promise((done, fail) => {
      const t = setTimeout(() => fail(new DOMException('no answer from the browser\'s storage', 'TimeoutError')), SAVE_TIMEOUT_MS);
      try {
        start(err => {
          clearTimeout(t);
          if (err) fail(err instanceof Error ? err : new Error(String(err.message || err.errno || err)));
          else done(what);
        });
      } catch (e) {
        clearTimeout(t);
        fail(e);
      }
    });
  }
  const syncfs = populate => timed(null, cb => FS.syncfs(populate, cb));
  // The storage's database of the data folder, in a transaction over its one store.
  function storeTransaction(mode, use) {
    return timed(null, answer => IDBFS.getDB(DATA, (err, db) => {
      // The file system's opening loses a refusal's reason (it answers with none).
      if (err || !db) return answer(err || new DOMException('the storage would not open', 'UnknownError'));
      let tx = null;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
        tx.oncomplete = () => answer(null);
        // A refused request aborts the transaction, and its abort says why (a write over the
        // quota aborts it as it commits: the transaction's error is then the only word of it).
        tx.onerror = e => e.preventDefault();
        tx.onabort = () => answer(tx.error || new DOMException('the transaction was aborted', 'AbortError'));
        use(tx.objectStore(IDBFS.DB_STORE_NAME));
      } catch (e) {
        answer(e);
        if (tx) try { tx.abort(); } catch (e2) {}
      }
    }));
  }

  // The files the storage holds for the data folder, path -> { timestamp, contents }.
  async function storedFiles() {
    const out = new Map();
    await storeTransaction('readonly', store => {
      store.openCursor().onsuccess = e => {
        const c = e.target.result;
        if (!c) return;
        const v = c.value;
        if (v && v.contents && String(c.primaryKey).startsWith(DATA + '/')) out.set(String(c.primaryKey), v);
        c.continue();
      };
    });
    return out;
  }

  // The folder back to the storage, as the file system's own copy writes it (a file's time, mode
  // and bytes by its path), in one transaction: each file that differs from the storage's, and
  // the removal of those the folder no longer has.
  function writeStored(stored) {
    return storeTransaction('readwrite', store => {
      const local = localFiles();
      for (const [p, bytes] of local) {
        const was = stored.get(p);
        if (was && same(was.contents, bytes)) continue;
        const st = FS.stat(p);
        store.put({ timestamp: st.mtime, mode: st.mode, contents: bytes }, p);
      }
      for (const p of stored.keys()) if (!local.has(p)) store.delete(p);
    });
  }

  function localFiles() {
    const out = new Map();
    for (const name of FS.readdir(DATA)) {
      const p = DATA + '/' + name;
      if (FS.isFile(FS.stat(p).mode)) out.set(p, FS.readFile(p));
    }
    return out;
  }
  const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

  // One save: the storage read in, the module's merge, the folder written back when it differs.
  async function saveRound() {
    const stored = await storedFiles();
    const local = localFiles();
    // Written as new files, so the module's store sees that the file changed under it.
    for (const [p, entry] of stored) {
      const mine = local.get(p);
      if (mine && same(mine, entry.contents)) continue;
      if (mine) FS.unlink(p);
      FS.writeFile(p, entry.contents);
      FS.utime(p, entry.timestamp.getTime(), entry.timestamp.getTime());
    }
    const written = Module._zl_store_merge();
    const onlyHere = [...local.keys()].some(p => !stored.has(p));
    if (!written && !onlyHere) return false;
    await writeStored(stored);
    Module._zl_store_stored();
    return true;
  }
  const underLock = fn => navigator.locks ? navigator.locks.request('zelvaro-store', fn) : fn();

  function persist() {
    if (!storeUsable) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = probe.saving = true;
    clearTimeout(saveRetry);
    underLock(saveRound).then(wrote => {
      probe.saves.ok++;
      saveWait = 0;
      if (saveFailuresSaid.size) notice('نشانات محفوظ ہو گئے۔');
      saveFailuresSaid.clear();
      if (wrote && channel) channel.postMessage({ saved: Date.now() });
      wake();
    }, err => {
      probe.saves.failed++;
      const name = (err && err.name) || 'Error';
      console.warn(`zelvaro: the store could not be kept: ${name}: ${err && err.message}`);
      // A closed connection or a lost store is opened afresh at the next try.
      if (name === 'InvalidStateError' || name === 'NotFoundError') delete IDBFS.dbs[DATA];
      const said = withString(name, p => Module.UTF8ToString(Module._zl_store_failed(p)));
      if (!saveFailuresSaid.has(said)) notice(said + ' دوبارہ کوشش جاری ہے۔', 10000);
      saveFailuresSaid.add(said);
      saveWait = Math.min(60000, saveWait ? saveWait * 2 : 2000);
      saveRetry = setTimeout(persist, saveWait);
    }).finally(() => {
      syncing = probe.saving = false;
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  // Another tab saved: the same step takes its files in (and writes back only what this tab
  // has that the storage lacks), so the marks it shows next include the other tab's.
  if (channel) {
    channel.onmessage = () => {
      if (running && storeUsable) persist();
    };
  }

  // ---- the book offline: the reader asks, or the browser says data costs nothing here ----
  const offlineBox = $('offline');
  const offlineButton = $('offline-get');
  const offlineBar = $('offline-bar');
  async function missingForOffline(cache) {
    const out = [];
    for (const rel of files.pictures.concat(files.audio)) {
      const url = files.files[rel].url;
      if (!(await cache.match(url))) out.push([rel, url, files.files[rel].bytes]);
    }
    return out;
  }
  async function offerOffline() {
    if (!('caches' in window)) return;
    const cache = await caches.open(cacheName);
    const missing = await missingForOffline(cache);
    if (!missing.length) return;
    const bytes = missing.reduce((n, m) => n + m[2], 0);
    // The size isolated left to right, so that the Urdu line does not turn it into "MB 47".
    offlineButton.textContent = `پوری کتاب آف لائن کے لیے محفوظ کریں (\u2066${MB(bytes)}\u2069)`;
    afterFirstTouch(() => showBar(offlineBox, keeping !== 'done'));
    offlineButton.onclick = () => keepBookOffline();
    $('offline-later').onclick = () => { if (!keeping) showBar(offlineBox, false); };
    const c = navigator.connection;
    if (c && c.saveData === false && (c.type === 'wifi' || c.type === 'ethernet')) keepBookOffline();
  }
  // The offer waits for the reader's first touch or key: the start screen stays as it is while the
  // book loads (a text that came later would also be taken for the load's largest paint).
  let touched = false;
  const onTouch = [];
  function afterFirstTouch(fn) {
    if (touched) fn();
    else onTouch.push(fn);
  }
  const touch = () => {
    touched = true;
    onTouch.splice(0).forEach(fn => fn());
  };
  window.addEventListener('pointerup', touch, { once: true });
  window.addEventListener('keydown', touch, { once: true });
  let keeping = false;
  async function keepBookOffline() {
    if (keeping) return;
    keeping = true;
    offlineButton.disabled = true;
    offlineBar.hidden = false;
    const cache = await caches.open(cacheName);
    const missing = await missingForOffline(cache);
    const total = missing.reduce((n, m) => n + m[2], 0);
    let done = 0;
    for (const [, url, size] of missing) {
      try {
        const res = await fetch(url);
        if (!res.ok) throw new Error(url + ': ' + res.status);
        // Through the worker the response is in its cache already; before it, put it there.
        if (!navigator.serviceWorker || !navigator.serviceWorker.controller) await cache.put(url, res);
        else await res.arrayBuffer();
      } catch (e) {
        notice('کتاب پوری محفوظ نہیں ہو سکی: انٹرنیٹ سے جڑ کر دوبارہ دبائیں۔');
        offlineButton.disabled = false;
        offlineBar.hidden = true;
        keeping = false;
        return;
      }
      done += size;
      offlineBar.value = total ? done / total : 1;
    }
    showBar(offlineBox, false);
    keeping = 'done';
    notice('پوری کتاب آف لائن کے لیے محفوظ ہو گئی۔');
  }

  // ---- start-up ----
  function instantiateWasm(imports, received) {
    moduleStream
      .then(body => {
        const res = new Response(body, { headers: { 'content-type': 'application/wasm' } });
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(res, imports);
        return res.arrayBuffer().then(bytes => WebAssembly.instantiate(bytes, imports));
      })
      .then(r => received(r.instance, r.module))
      .catch(e => {
        console.error(e);
        // The module uses WebAssembly's SIMD and exceptions: a browser that cannot compile it
        // is older than those.
        if (e instanceof WebAssembly.CompileError) bootFailed('یہ براؤزر پرانا ہے: اسے تازہ کر کے کتاب کھولیں۔');
        else bootFailed('کتاب نہیں کھل سکی: انٹرنیٹ سے جڑ کر دوبارہ کھولیں۔');
      });
    return {};
  }

  // A task of its own for what follows, so the page can paint and take input in between.
  const channelYield = new MessageChannel();
  const yieldQueue = [];
  channelYield.port1.onmessage = () => yieldQueue.shift()();
  const yieldToPage = () => new Promise(r => { yieldQueue.push(r); channelYield.port2.postMessage(0); });
  // Once the page has nothing more urgent (or after a while at the latest).
  const whenIdle = (fn, ms = 3000) => (window.requestIdleCallback ? requestIdleCallback(fn, { timeout: ms }) : setTimeout(fn, 200));

  async function boot_() {
    for (const [rel, bytes] of await firstFiles) {
      store(rel, bytes);
      await yieldToPage();
    }
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
      await syncfs(true);
    } catch (e) {
      storeUsable = false;
      console.warn('zelvaro: the store could not be read: ' + e.message);
      notice('اس براؤزر میں نشانات محفوظ نہیں رہ سکتے (محفوظ جگہ بند ہے)۔ بند کرنے پر مٹ جائیں گے۔', 12000);
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    // The module's start in pieces, each its own task; the page paints between them.
    probe.startPhases = [];
    let state = 1;
    while (state === 1) {
      await yieldToPage();
      const t0 = performance.now();
      performance.mark('zelvaro-start-' + probe.startPhases.length);
      state = Module._zl_start_step(verbose ? 1 : 0);
      probe.startPhases.push(Math.round(performance.now() - t0));
    }
    if (state !== 2) {
      bootFailed('کتاب نہیں کھل سکی۔');
      return;
    }
    // The first frame's texts and pictures made ready in slices, at the canvas's size.
    resize();
    for (let more = 1; more;) {
      await yieldToPage();
      const t0 = performance.now();
      more = Module._zl_prepare_first();
      probe.startPhases.push(Math.round(performance.now() - t0));
    }
    probe.startMs = probe.startPhases.reduce((a, b) => a + b, 0);
    running = true;
    armBack();
    window.addEventListener('resize', resize);
    // The bars of offers and notices take their room from the canvas: it is laid out anew.
    if (window.ResizeObserver) new ResizeObserver(resize).observe(canvas);
    resize();
    // What the first frame does not need waits until it is on screen and the page is idle.
    whenIdle(() => {
      for (const rel of files.soon) fetchLater(rel, 0);
      if ('serviceWorker' in navigator && location.protocol !== 'file:') keepOffline();
    });
  }

  // The worker keeps the app for use offline. What this visit fetched before it ran is handed
  // to its cache, so nothing is fetched twice; a new version that takes over is offered as a
  // reload.
  async function keepOffline() {
    const hadController = !!navigator.serviceWorker.controller;
    if (!hadController && 'caches' in window) {
      const cache = await caches.open(cacheName);
      for (const [url, bytes] of arrived) await cache.put(url, new Response(bytes));
    }
    arrived.clear();
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!hadController) return;
      showBar($('reload'), true);
      probe.updateOffered = true;
    });
    try {
      await navigator.serviceWorker.register('sw.js');
      await navigator.serviceWorker.ready;
    } catch (e) {
      log('no service worker: ' + e);
    }
    offerOffline().catch(e => log('offline copy: ' + e.message));
  }
  $('reload').addEventListener('click', () => location.reload());

  window.Module = {
    noInitialRun: true,
    instantiateWasm,
    print: t => console.log(t),
    printErr: t => console.warn(t),
    onRuntimeInitialized: () => boot_().catch(e => {
      console.error(e);
      bootFailed('کتاب نہیں کھل سکی: ' + e.message);
    }),
    zelvaro: { dialog, openUrl, share, keepAwake, exit, persist, log },
  };
})();
