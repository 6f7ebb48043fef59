// Starting the web build in the system's headless Chromium and talking to the game in it: the
// page's log, the state dump, the controls on screen, where an object is seen, and touches.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { startServer } from '../../web/serve.mjs';

// The repository's root, and the value after an option on the command line (or `fallback`).
export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export function optionValue(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
}

// The browser: SWIM_CHROMIUM, else chromium on PATH (Debian's /usr/bin/chromium).
export function findChromium() {
  if (process.env.SWIM_CHROMIUM) return process.env.SWIM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set SWIM_CHROMIUM');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    // WebGL 2 on the CPU (SwiftShader), and none of the browser's own network traffic.
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           // Sound waits for a player's gesture, as on phones and in every desktop browser.
           '--autoplay-policy=user-gesture-required'],
  });
}

export async function serveSite(folder) {
  if (!existsSync(`${folder}/index.html`) || !existsSync(`${folder}/swimrace.wasm`))
    throw new Error(`${folder} holds no web build (scripts/build-web makes it)`);
  const server = await startServer(folder, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A page of the game with its log gathered; `query` is the address's start (scene, input, ...).
export async function openGame(context, baseUrl, query = '', { waitForFrame = true } = {}) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  await page.goto(baseUrl + (query ? `?${query}` : ''));
  const game = new Game(page, log);
  if (waitForFrame) await game.waitFor(() => window.swimrace.firstFrameAt || window.swimrace.problem, 30000);
  return game;
}

export class Game {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  async waitFor(fn, timeout = 30000, arg = undefined) {
    const handle = await this.page.waitForFunction(fn, arg, { timeout, polling: 50 });
    return handle.jsonValue();
  }

  async problem() {
    return this.page.evaluate(() => window.swimrace.problem);
  }

  // Waits for a log line matching `pattern` that comes after the first `after` lines.
  async waitForLog(pattern, { timeout = 30000, after = 0 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const i = this.log.findIndex((line, n) => n >= after && pattern.test(line));
      if (i >= 0) return i;
      if (Date.now() > end) throw new Error(`no log line like ${pattern} within ${timeout} ms; the last lines:\n  ` +
                                            this.log.slice(-15).join('\n  '));
      await this.page.waitForTimeout(50);
    }
  }

  async readFile(path) {
    return this.page.evaluate((p) => Module.FS.readFile(p, { encoding: 'utf8' }), path);
  }

  // The state dump and the controls on screen, now.
  async dump() {
    const ok = await this.page.evaluate(() => Module._swim_web_dump());
    if (!ok) throw new Error('the game wrote no dump');
    return {
      dump: JSON.parse(await this.readFile('/tmp/now.json')),
      controls: JSON.parse(await this.readFile('/tmp/controls.json')),
    };
  }

  // The canvas: its CSS box and its drawing buffer.
  async canvas() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height, pixelWidth: c.width,
               pixelHeight: c.height, ratio: window.devicePixelRatio };
    });
  }

  // Where a player sees the object (game pixels, bottom-left origin).
  async screenPoint(path, via = '') {
    await this.page.evaluate(([p, v]) => Module.ccall('swim_web_screen_point', 'number', ['string', 'string'], [p, v]),
                             [path, via]);
    const answer = JSON.parse(await this.readFile('/tmp/point.json'));
    if (answer.error) throw new Error(answer.error);
    return answer;
  }

  // Game pixels (bottom-left origin) into the page's CSS pixels (top-left origin).
  async toPage(point) {
    const c = await this.canvas();
    return { x: c.left + (point.x * c.width) / c.pixelWidth, y: c.top + c.height - (point.y * c.height) / c.pixelHeight };
  }

  async tapObject(path, via = '') {
    const p = await this.toPage(await this.screenPoint(path, via));
    await this.page.touchscreen.tap(p.x, p.y);
  }

  async tapControl(path) {
    const { controls } = await this.dump();
    const c = controls.controls.find((k) => k.path === path);
    if (!c) throw new Error(`no control ${path} on screen; there are ${controls.controls.map((k) => k.path).join(', ')}`);
    const [x, y, w, h] = c.rect;
    const p = await this.toPage({ x: x + w / 2, y: y + h / 2 });
    await this.page.touchscreen.tap(p.x, p.y);
  }
}
