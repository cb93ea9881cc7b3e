// The page's side of the browser build, run before the program (Emscripten's --pre-js): the
// command line from the page's address, progress kept across visits, the loading and error
// display, and what a test reads back.
//
// Address parameters (all optional; anything else in the address is ignored):
//   scene=_Level1        open this scene instead of the start scene
//   input=PATH           play an input script fetched from this site (a path, same origin only)
//   record=1             record the session; ropehaul.readFile('/tmp/recording.jsonl') gives it
//   dump=1               write the final state; ropehaul.readFile('/tmp/dump.json') gives it
//   headless=1           no drawing: frames run as fast as the page allows
//   frames=N  until=LEVEL_CLEAR|GAME_OVER|end  dt=S  screen=WxH   as on the command line
//   transient=1          keep progress for this visit only (a fresh start, nothing saved)
// The program's last line, "outcome: ...", goes to the console as on a terminal.
(function () {
  const status = document.getElementById('status');
  const errorBox = document.getElementById('error');
  const errorLines = [];
  const page = (window.ropehaul = { exitCode: null, firstFrameMs: null, busyMs: 0, error: null });

  function showError(text) {
    page.error = text;
    status.style.display = 'none';
    errorBox.querySelector('span').textContent = text;
    errorBox.style.display = 'block';
  }

  // [SECTION] the command line
  const params = new URLSearchParams(location.search);
  const args = [];
  const patterns = {
    scene: /^[A-Za-z0-9_-]{1,64}$/,
    frames: /^[0-9]{1,9}$/,
    until: /^(LEVEL_CLEAR|GAME_OVER|end)$/,
    dt: /^[0-9]{0,3}\.?[0-9]{1,9}$/,
    screen: /^[0-9]{2,5}x[0-9]{2,5}$/,
  };
  const problems = [];
  for (const name of Object.keys(patterns)) {
    const pattern = patterns[name];
    const value = params.get(name);
    if (value === null) continue;
    if (pattern.test(value)) args.push('--' + name, value);
    else problems.push(`${name}=${value}`);
  }
  const flag = (name) => params.get(name) === '1';
  if (flag('headless')) args.push('--headless');
  if (flag('record')) args.push('--record', '/tmp/recording.jsonl');
  if (flag('dump')) args.push('--dump', '/tmp/dump.json');
  let inputUrl = null;
  if (params.has('input')) {
    const url = new URL(params.get('input'), location.href);
    if (url.origin === location.origin) {
      inputUrl = url.href;
      args.push('--input', '/tmp/input.jsonl');
    } else {
      problems.push('input must be a path on this site');
    }
  }
  const dataDir = flag('transient') ? '/tmp/data' : '/persistent';
  args.push('--data-dir', dataDir);
  Module.arguments = args;
  Module.preRun = Module.preRun || [];

  // [SECTION] progress kept across visits: the data folder lives in the browser's IndexedDB,
  // read once before the program starts and written back after every change (the settings
  // are written to a temporary file and renamed, the analytics appended to)
  if (dataDir === '/persistent') {
    Module.preRun.push(() => {
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      addRunDependency('persistent');
      FS.syncfs(true, (err) => {
        if (err) console.warn('ropehaul: progress from an earlier visit could not be read:', err);
        removeRunDependency('persistent');
      });
      let syncing = false;
      let again = false;
      const persist = () => {
        if (syncing) {
          again = true;
          return;
        }
        syncing = true;
        FS.syncfs(false, (err) => {
          syncing = false;
          if (err) console.warn('ropehaul: progress could not be saved:', err);
          if (again) {
            again = false;
            persist();
          }
        });
      };
      // Every change to the folder passes through one of these two; one save after the frame
      // that made the changes (the settings' temporary file, its rename) covers them all.
      let scheduled = false;
      const changed = (path) => {
        if (scheduled || typeof path !== 'string' || !path.startsWith(dataDir + '/')) return;
        scheduled = true;
        setTimeout(() => {
          scheduled = false;
          persist();
        }, 0);
      };
      const rename = FS.rename;
      FS.rename = (from, to) => {
        rename(from, to);
        changed(to);
      };
      const write = FS.write;
      FS.write = function (stream) {
        const written = write.apply(FS, arguments);
        changed(stream.path);
        return written;
      };
    });
  }

  if (inputUrl) {
    Module.preRun.push(() => {
      addRunDependency('input');
      fetch(inputUrl)
        .then((r) => {
          if (!r.ok) throw new Error(`${params.get('input')}: ${r.status} ${r.statusText}`);
          return r.arrayBuffer();
        })
        .then((bytes) => {
          FS.writeFile('/tmp/input.jsonl', new Uint8Array(bytes));
          removeRunDependency('input');
        })
        .catch((e) => showError('The input script could not be loaded: ' + e.message));
    });
  }

  // [SECTION] loading, errors, the end of the run
  Module.canvas = document.getElementById('canvas');
  Module.setStatus = (text) => {
    const m = /\(([0-9]+)\/([0-9]+)\)/.exec(text);
    const bar = status.querySelector('progress');
    if (m) {
      bar.max = Number(m[2]);
      bar.value = Number(m[1]);
    }
  };
  Module.printErr = (text) => {
    console.error(text);
    if (text.startsWith('ropehaul: ')) errorLines.push(text.slice('ropehaul: '.length));
  };
  // The time the program's frames take, without the waits between them (bench/web_bench.mjs).
  let frameStart = 0;
  Module.preMainLoop = () => {
    frameStart = performance.now();
  };
  Module.postMainLoop = () => {
    page.busyMs += performance.now() - frameStart;
    if (page.firstFrameMs !== null) return;
    page.firstFrameMs = Math.round(performance.now());
    status.style.display = 'none';
    console.log(`ropehaul: first frame at ${page.firstFrameMs} ms`);
  };
  Module.onRunEnd = (code) => {
    page.exitCode = code;
    if (code !== 0) showError(errorLines.join('\n') || `The game stopped (exit code ${code}).`);
  };
  Module.onAbort = (what) => showError(errorLines.concat(String(what)).join('\n'));
  page.readFile = (path) => FS.readFile(path, { encoding: 'utf8' });

  if (problems.length) {
    showError('These address parameters are not understood: ' + problems.join(', '));
    Module.preRun.push(() => addRunDependency('bad address'));  // never starts
  } else if (typeof WebGL2RenderingContext === 'undefined' && !flag('headless')) {
    showError('This browser has no WebGL 2, which the game draws with.');
    Module.preRun.push(() => addRunDependency('no WebGL 2'));
  }
})();
