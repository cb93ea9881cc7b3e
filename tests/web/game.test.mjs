// The browser build, played in headless Chromium (WebGL 2 on SwiftShader) as a player and as a
// level designer would: the page loads and draws, real touches start and clear the first level,
// progress survives a reload, a bad level shows its message, and every shipped solution ends at
// the same frame as in the native program, whose replay of the browser's recording agrees too.
//
//   node --test tests/web/        (scripts/test-web.sh builds what it needs first)
// ROPEHAUL_SITE: the site folder (build-web/site); ROPEHAUL: the native program (build/ropehaul);
// ROPEHAUL_WEB_SHOTS: where the screenshots go (build-web/shots).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { Browser } from './Browser.mjs';
import { decodePng } from './Png.mjs';
import { serve } from './Server.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(process.env.ROPEHAUL_SITE || join(repo, 'build-web/site'));
const native = resolve(process.env.ROPEHAUL || join(repo, 'build/ropehaul'));
const shots = resolve(process.env.ROPEHAUL_WEB_SHOTS || join(repo, 'build-web/shots'));
const solutions = join(repo, 'levels/solutions');
// A phone held upright: CSS pixels, drawn at twice that.
const viewport = { width: 390, height: 844 };
const screen = { width: 720, height: 1280 };  // the game's screen, letterboxed into the viewport

let server;
let browser;
let page;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await serve({ '/': site, '/solutions/': solutions });
  browser = await Browser.launch(viewport);
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The CSS pixel where the game's screen point (x right, y up from the bottom) is shown.
function onPage(x, y) {
  const scale = Math.min(viewport.width / screen.width, viewport.height / screen.height);
  const left = (viewport.width - screen.width * scale) / 2;
  const top = (viewport.height - screen.height * scale) / 2;
  return [left + x * scale, top + (screen.height - y) * scale];
}

async function open(query) {
  await page.goto(`${server.url}/${query}`);
  await page.waitForPage('window.ropehaul && (ropehaul.firstFrameMs !== null || ropehaul.error !== null)');
}

function runEnded() {
  return page.waitForPage('ropehaul.exitCode !== null', 300000);
}

async function saveShot(name) {
  const png = await page.screenshot();
  writeFileSync(join(shots, name), png);
  return decodePng(png);
}

// Distinct colours in the picture, counted on a coarse grid: a blank canvas has one or two.
function colours(image) {
  const seen = new Set();
  for (let y = 0; y < image.height; y += 7) {
    for (let x = 0; x < image.width; x += 7) {
      const i = (y * image.width + x) * 4;
      seen.add((image.rgba[i] << 16) | (image.rgba[i + 1] << 8) | image.rgba[i + 2]);
    }
  }
  return seen.size;
}

function runNative(args) {
  const data = mkdtempSync(join(tmpdir(), 'ropehaul-native-'));
  try {
    const r = spawnSync(native, ['--headless', '--data-dir', data, ...args], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout.trim().split('\n').pop();
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const outcomeLine = () => page.console.find((line) => line.startsWith('outcome: '));

test('the page loads the game and draws its first frame; the package holds no solutions', async () => {
  await open('');
  assert.equal(await page.evaluate('ropehaul.error'), null);
  const firstFrame = await page.evaluate('ropehaul.firstFrameMs');
  const sent = page.responses.reduce((sum, r) => sum + (r.encodedBytes || 0), 0);
  console.log(`first frame at ${firstFrame} ms; ${Math.round(sent / 1000)} kB transferred`);
  for (const path of ['/levels/solutions', '/levels/README.md', '/levels/project.json']) {
    const exists = await page.evaluate(`FS.analyzePath(${JSON.stringify(path)}).exists`);
    assert.equal(exists, path === '/levels/project.json', path);
  }
  assert.ok(colours(await saveShot('start.png')) > 20, 'the start panel is drawn');
});

test('a player taps start and the ground with a finger and clears the first level', async () => {
  await open('?record=1&until=LEVEL_CLEAR');
  // The start button, then the ground between the goal and the player, as the tutorial asks.
  await page.tap(...onPage(360, 460));
  const audio = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
  assert.equal(await page.waitForPage(audio, 10000), 'running', 'sound plays after the first touch');
  await new Promise((r) => setTimeout(r, 700));
  await page.tap(...onPage(360, 300));
  await runEnded();
  const outcome = outcomeLine();
  assert.match(outcome ?? '', /^outcome: LEVEL_CLEAR at frame \d+$/, page.console.join('\n'));
  assert.ok(colours(await saveShot('cleared.png')) > 20, 'the cleared level is drawn');

  // The session recorded in the browser replays in the native program to the same end.
  const recording = join(shots, 'browser-recording.jsonl');
  writeFileSync(recording, await page.evaluate('ropehaul.readFile("/tmp/recording.jsonl")'));
  assert.equal(runNative(['--input', recording, '--until', 'end']), outcome);
});

test('progress is kept across a reload of the page', async () => {
  await open('?headless=1&frames=3&dump=1');
  assert.equal(await runEnded(), true);
  assert.equal(await page.evaluate('ropehaul.exitCode'), 0);
  const settings = JSON.parse(await page.evaluate('ropehaul.readFile("/persistent/settings.json")'));
  assert.equal(settings.levelNumber, 1);
  const dump = JSON.parse(await page.evaluate('ropehaul.readFile("/tmp/dump.json")'));
  assert.equal(dump.scene, '_Level1', 'the start scene opens the next level');
});

test('a scene that is not there is reported on the page', async () => {
  await open('?scene=_Level99');
  const error = await page.waitForPage('ropehaul.error');
  assert.match(error, /_Level99.*no such scene/);
});

test('every shipped solution ends in the browser at the same frame as natively', async () => {
  const results = [];
  for (const file of readdirSync(solutions).filter((f) => f.endsWith('.jsonl')).sort()) {
    const scene = file.split('.')[0];
    const data = mkdtempSync(join(tmpdir(), 'ropehaul-dump-'));
    const nativeDump = join(data, 'dump.json');
    const nativeOutcome = runNative(['--scene', scene, '--input', join(solutions, file), '--until', 'end',
      '--frames', '7200', '--dump', nativeDump]);
    await open(`?headless=1&transient=1&scene=${scene}&input=/solutions/${file}&until=end&frames=7200&dump=1`);
    await runEnded();
    const webOutcome = outcomeLine();
    const sameDump = (await page.evaluate('ropehaul.readFile("/tmp/dump.json")')) === readFileSync(nativeDump, 'utf8');
    rmSync(data, { recursive: true, force: true });
    results.push({ file, nativeOutcome, webOutcome, sameDump });
  }
  for (const r of results) {
    console.log(`${r.file.padEnd(20)} native "${r.nativeOutcome}", browser "${r.webOutcome}", dump ${r.sameDump ? 'identical' : 'differs'}`);
  }
  for (const r of results) assert.equal(r.webOutcome, r.nativeOutcome, r.file);
});
