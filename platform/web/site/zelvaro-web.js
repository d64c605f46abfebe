// The page around the module: fetches the bundle, presents the runtime's frames on the canvas,
// turns touch, mouse, keys and the browser's back into the runtime's input, plays the mixer
// through Web Audio and provides the services the module asks for (Module.zelvaro.*).
'use strict';
(function () {
  const canvas = document.getElementById('stage');
  const ctx = canvas.getContext('2d', { alpha: false });
  const statusEl = document.getElementById('status');
  const typing = document.getElementById('typing');
  const dialogEl = document.getElementById('dialog');
  const verbose = new URLSearchParams(location.search).has('verbose');
  const KEY = { back: 1, menu: 2, search: 3, enter: 4, backspace: 5, character: 6 };

  let files = null;
  let running = false;
  let timer = 0;
  let rafPending = false;
  let pointerId = null;
  let audio = null;
  let wantAwake = false;
  let wakeLock = null;
  let syncing = false;
  let syncAgain = false;
  let leaving = false;
  const fetching = new Set();

  // What the tests read: the loudest recent output sample, the frames presented, the state as
  // the driver dumps it, where a stage point is on the page, and the stage as a PNG.
  const probe = (window.zelvaroProbe = {
    peak: 0, frames: 0, steps: 0, next: 0, firstFrameAt: 0, startMs: 0, presentedAt: 0, releasedAt: 0, shares: [], opened: [], ready: false,
    dump: () => JSON.parse(Module.UTF8ToString(Module._zl_dump())),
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

  function setStatus(text) {
    statusEl.textContent = text || '';
    statusEl.style.display = text ? 'flex' : 'none';
  }

  function log(text) {
    if (verbose) console.log('zelvaro: ' + text);
  }

  // ---- the loop: a step when something is due, otherwise asleep until an event ----
  function wake() {
    if (!running || rafPending) return;
    rafPending = true;
    requestAnimationFrame(frame);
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
    probe.next = next;
    present();
    fetchMissing();
    followAudio();
    followTyping();
    if (next < 0) return;
    if (next <= 4) wake();
    else timer = setTimeout(() => { timer = 0; wake(); }, next - 2);
  }

  function present() {
    if (!Module._zl_frame_changed()) return;
    const info = Module._zl_frame_info;
    const x = info(0), y = info(1), w = info(2), h = info(3);
    if (w <= 0 || h <= 0) return;
    const ptr = Module._zl_frame_rgba();
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, w * h * 4);
    ctx.putImageData(new ImageData(pixels, w, h), x, y);
    Module._zl_frame_shown();
    probe.frames++;
    probe.presentedAt = performance.now();
    if (!probe.firstFrameAt) probe.firstFrameAt = probe.presentedAt;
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

  // ---- files: the bundle's pages' audio arrives when a page needs it ----
  async function download(rel) {
    const res = await fetch('bundle/' + rel);
    if (!res.ok) throw new Error(rel + ': ' + res.status);
    return new Uint8Array(await res.arrayBuffer());
  }

  function store(rel, bytes) {
    const path = '/bundle/' + rel;
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }

  async function fetchFile(rel) {
    store(rel, await download(rel));
  }

  // What the first paint needs is fetched at once, while the module itself downloads.
  const firstFiles = fetch('files.json').then(r => r.json()).then(list => {
    files = list;
    return Promise.all(list.eager.map(rel => download(rel).then(bytes => [rel, bytes])));
  });

  function fetchMissing() {
    const list = Module.UTF8ToString(Module._zl_missing_files());
    for (const rel of list.split('\n')) {
      if (!rel || fetching.has(rel)) continue;
      fetching.add(rel);
      fetchFile(rel)
        .then(() => withString(rel, p => Module._zl_file_arrived(p)))
        .catch(e => console.warn('zelvaro: cannot fetch ' + rel + ': ' + e.message))
        .finally(() => { fetching.delete(rel); wake(); });
    }
  }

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

  function sendKey(code, ch) {
    Module._zl_key(code, ch || 0);
    wake();
  }

  window.addEventListener('keydown', e => {
    if (!running || dialogEl.open) return;
    let code = 0, ch = 0;
    if (e.key === 'Escape') code = KEY.back;
    else if (e.key === 'ContextMenu') code = KEY.menu;
    else if (e.key === 'F3') code = KEY.search;
    else if (e.key === 'Enter') { code = KEY.enter; ch = 13; }
    else if (e.key === 'Backspace') { code = KEY.backspace; ch = 8; }
    else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && e.target !== typing) {
      code = KEY.character;
      ch = e.key.codePointAt(0);
    }
    if (!code) return;
    e.preventDefault();
    startAudio();
    sendKey(code, ch);
  });
  // The phone's keyboard types into a hidden field while a text of the stage has the focus.
  typing.addEventListener('input', () => {
    for (const c of typing.value) sendKey(KEY.character, c.codePointAt(0));
    typing.value = '';
  });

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
    };
    node.connect(ac.destination);
    // Each start of the context is a new device to the module's clock.
    audio = { ac, node, restarted: () => { told = false; } };
  }

  function startAudio() {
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
    } else if (audio && want && audio.ac.state !== 'running') {
      startAudio();
    }
    wanted = want;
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
  document.addEventListener('visibilitychange', wake);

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
    setStatus('Zelvaro');
    // Out of our two history entries; an installed app closes, a tab goes back.
    history.go(-2);
  }

  function persist() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, err => {
      syncing = false;
      if (err) console.warn('zelvaro: the store could not be kept: ' + err);
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  // ---- start-up ----
  async function boot() {
    setStatus('…');
    for (const [rel, bytes] of await firstFiles) store(rel, bytes);
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    await new Promise(done => FS.syncfs(true, err => {
      if (err) console.warn('zelvaro: the store could not be read: ' + err);
      done();
    }));
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const t0 = performance.now();
    const ok = Module._zl_start(verbose ? 1 : 0);
    probe.startMs = performance.now() - t0;
    if (!ok) {
      setStatus('Zelvaro could not start.');
      return;
    }
    running = true;
    makeAudio();
    armBack();
    setStatus('');
    window.addEventListener('resize', resize);
    resize();
    probe.ready = true;
    // The offline copy is made once the first paint is out, so it does not compete with it.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') setTimeout(keepOffline, 1500);
  }

  function keepOffline() {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(reg => {
      // Everything else, for the book offline: cached in the background.
      if (reg.active) reg.active.postMessage({ cache: files.lazy.map(f => 'bundle/' + f) });
    }, e => log('no service worker: ' + e));
  }

  window.Module = {
    noInitialRun: true,
    print: t => console.log(t),
    printErr: t => console.warn(t),
    onRuntimeInitialized: () => boot().catch(e => {
      console.error(e);
      setStatus('Zelvaro could not start: ' + e.message);
    }),
    zelvaro: { dialog, openUrl, share, keepAwake, exit, persist, log },
  };
})();
