// Figures of the browser build in headless Chromium (WebGL 2 on SwiftShader, a phone-sized page
// at twice the pixels): what a first visit transfers, when its first frame is drawn, and how fast
// the simulation runs in WebAssembly against the native program (a solution replayed headless,
// which draws nothing, so only the simulation is timed).
//
//   node bench/web_bench.mjs [RUNS]     after scripts/build-web.sh and a native build (build/)
// ROPEHAUL_SITE and ROPEHAUL override the site folder and the native program, as in tests/web.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { Browser } from '../tests/web/Browser.mjs';
import { serve } from '../tests/web/Server.mjs';

const repo = resolve(new URL('..', import.meta.url).pathname);
const site = resolve(process.env.ROPEHAUL_SITE || join(repo, 'build-web/site'));
const native = resolve(process.env.ROPEHAUL || join(repo, 'build/ropehaul'));
const runs = Number(process.argv[2] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve({ '/': site, '/solutions/': join(repo, 'levels/solutions') });
const firstFrames = [];
const transfers = [];
const webReplays = [];
const nativeReplays = [];
const replay = { scene: '_Level1', script: '_Level1.win.jsonl' };
for (let i = 0; i < runs; i++) {
  // A first visit: a fresh browser profile, nothing cached.
  const browser = await Browser.launch();
  const page = await browser.newPage();
  await page.goto(`${server.url}/`);
  await page.waitForPage('window.ropehaul && ropehaul.firstFrameMs !== null');
  firstFrames.push(await page.evaluate('ropehaul.firstFrameMs'));
  await new Promise((r) => setTimeout(r, 500));  // the icons the browser fetches after loading
  transfers.push(page.responses.reduce((sum, r) => sum + (r.encodedBytes || 0), 0));

  await page.goto(`${server.url}/?headless=1&transient=1&scene=${replay.scene}&input=/solutions/${replay.script}&until=end`);
  await page.waitForPage('window.ropehaul && ropehaul.exitCode !== null', 300000);
  webReplays.push(await page.evaluate('ropehaul.busyMs'));
  await browser.close();

  // Natively the same frames: the whole run less a run of its first frame (start-up, loading).
  const data = mkdtempSync(join(tmpdir(), 'ropehaul-bench-'));
  const timed = (extra) => {
    const start = process.hrtime.bigint();
    spawnSync(native, ['--headless', '--data-dir', data, '--scene', replay.scene, '--input',
      join(repo, 'levels/solutions', replay.script), ...extra], { encoding: 'utf8' });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  nativeReplays.push(timed(['--until', 'end']) - timed(['--frames', '1']));
  rmSync(data, { recursive: true, force: true });
}
server.close();

const row = (name, value) => console.log(`${name.padEnd(44)} ${value}`);
row('runs', runs);
row('first visit transfer (kB, median)', Math.round(median(transfers) / 1000));
row('first frame after navigation (ms, median)', Math.round(median(firstFrames)));
row(`${replay.script} replay, browser (ms, median)`, Math.round(median(webReplays)));
row(`${replay.script} replay, native (ms, median)`, Math.round(median(nativeReplays)));
row('browser / native', (median(webReplays) / median(nativeReplays)).toFixed(2));
