// A headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe:
// the browser reads commands on its fd 3 and answers on fd 4, one JSON message per NUL-ended
// chunk), so the browser test needs nothing beyond Debian's chromium and Node.
//
//   const browser = await Browser.launch({ width: 390, height: 844 });
//   const page = await browser.newPage();
//   await page.goto('http://127.0.0.1:8000/');
//   await page.waitForConsole(/^outcome: /);
//   await browser.close();
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Browser {
  static async launch({ width = 390, height = 844, executable = process.env.CHROMIUM || 'chromium' } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'ropehaul-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
      '--no-default-browser-check', '--disable-extensions', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--mute-audio', '--no-sandbox',
      // WebGL 2 without a GPU: ANGLE on SwiftShader, Chromium's software Vulkan.
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      // As on a phone: sound starts only after the player touches the page.
      '--autoplay-policy=user-gesture-required',
      // A page in the background keeps its frames coming (a test's tabs all are).
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      `--window-size=${width},${height}`, 'about:blank',
    ];
    // Its own process group, so closing ends the helper processes it started too.
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const browser = new Browser(child, profile, { width, height });
    child.stderr.on('data', (d) => browser.stderr.push(d.toString()));
    await browser.send('Browser.getVersion');
    return browser;
  }

  constructor(child, profile, viewport) {
    this.child = child;
    this.profile = profile;
    this.viewport = viewport;
    this.stderr = [];
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString();
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error('chromium exited\n' + this.stderr.join('')));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async newPage({ mobile = true, scale = 2 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    const { width, height } = this.viewport;
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      // already gone
    }
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // the group is gone
    }
    await this.exited;
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.responses = [];
    this.waiters = new Set();
    browser.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push(text);
      } else if (message.method === 'Runtime.exceptionThrown') {
        const d = message.params.exceptionDetails;
        this.console.push('uncaught: ' + (d.exception ? d.exception.description : d.text));
      } else if (message.method === 'Network.responseReceived') {
        this.responses.push({ requestId: message.params.requestId, ...message.params.response });
      } else if (message.method === 'Network.loadingFinished') {
        const r = this.responses.find((x) => x.requestId === message.params.requestId);
        if (r) r.encodedBytes = message.params.encodedDataLength;
      }
      for (const check of this.waiters) check();
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    this.console = [];
    this.responses = [];
    await this.send('Page.navigate', { url });
  }

  // The value of a JavaScript expression in the page (awaited if it is a promise).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Resolves with the first console line matching `pattern` (already seen or still to come).
  waitForConsole(pattern, timeoutMs = 120000) {
    return this.waitFor(() => this.console.find((line) => pattern.test(line)), `console ${pattern}`, timeoutMs);
  }

  // Polls `predicate` (a JavaScript expression in the page) until it is truthy; its value.
  // While the page is still loading the expression may throw: that counts as not yet.
  async waitForPage(predicate, timeoutMs = 120000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(predicate).catch(() => undefined);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${predicate}\n${this.console.join('\n')}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  waitFor(find, what, timeoutMs) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = find();
        if (found === undefined) return;
        clearTimeout(timer);
        this.waiters.delete(check);
        resolve(found);
      };
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        reject(new Error(`timed out waiting for ${what}; console:\n${this.console.join('\n')}`));
      }, timeoutMs);
      this.waiters.add(check);
      check();
    });
  }

  // A finger on the page at CSS pixel (x, y): touchstart, a short hold, touchend.
  async tap(x, y, holdMs = 80) {
    const point = { x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 };
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await new Promise((r) => setTimeout(r, holdMs));
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // A mouse click at CSS pixel (x, y).
  async click(x, y) {
    const base = { x, y, button: 'left', clickCount: 1 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...base });
    await new Promise((r) => setTimeout(r, 60));
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...base });
  }

  // The page as shown, as PNG bytes.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}
