// The web build played in the system's headless Chromium, as players use it: by touch, mouse
// and keys, with replays of shipped levels checked against the desktop build, progress kept over
// reloads and killed tabs, every screen shape, and the page's messages when a download fails or
// the browser refuses storage or WebGL 2.
//
//   node tests/web/run.mjs [--site build-web/site] [--native build/swimrace] [--only NAME,...]
//
// Each test gets a browser context of its own (its own storage). Exit status 0 when all pass.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';

import { launchBrowser, openGame, optionValue, repo, serveSite } from './game.mjs';
import { decodePng, shareOfColour } from './png.mjs';

const site = path.resolve(optionValue('--site', path.join(repo, 'build-web/site')));
const native = path.resolve(optionValue('--native', path.join(repo, 'build/swimrace')));
const only = (optionValue('--only', '') || '').split(',').filter(Boolean);
const kFrame = '0.016666666666666666';  // the desktop's headless frame, 1/60 s

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// The same replay on the desktop build, headless: its final state dump.
function nativeReplay(scene, input) {
  const dir = mkdtempSync(path.join(tmpdir(), 'swimrace-web-'));
  try {
    execFileSync(native, ['--headless', '--scene', String(scene), '--ads', 'none', '--input',
                          path.join(repo, 'assets/levels', input), '--store', path.join(dir, 'settings.txt'),
                          '--dump', path.join(dir, 'final.json'), '--log', path.join(dir, 'log.txt')]);
    return JSON.parse(readFileSync(path.join(dir, 'final.json'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A desktop picture of `scene` after `frames` frames, drawn in the light look the browser gets
// here; its pixels.
function nativePicture(scene, frames) {
  const dir = mkdtempSync(path.join(tmpdir(), 'swimrace-web-'));
  try {
    const picture = path.join(dir, 'picture.png');
    execFileSync(native, ['--headless', '--scene', String(scene), '--ads', 'none', '--frames', String(frames),
                          '--look', 'light', '--store', path.join(dir, 'settings.txt'), '--screenshot', picture],
                 { env: { ...process.env, SDL_VIDEODRIVER: process.env.SDL_VIDEODRIVER || 'offscreen' }, stdio: 'ignore' });
    return decodePng(readFileSync(picture));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A replay in the browser at the desktop's fixed frame; the final dump it writes.
async function browserReplay(context, url, scene, input) {
  const game = await openGame(context, url, `scene=${scene}&ads=none&input=${input}&dt=${kFrame}&dump=final.json`);
  assert.equal(await game.problem(), null);
  const ended = await game.waitFor(() => window.swimrace.ended, 120000);
  assert.equal(ended.status, 0, `the replay ended with status ${ended.status}`);
  return { game, dump: JSON.parse(await game.readFile('/tmp/final.json')) };
}

function assertSameOutcome(web, desk, what) {
  assert.equal(web.scene, desk.scene, `${what}: the scene it ends in`);
  assert.deepEqual(web.store, desk.store, `${what}: the stored settings`);
  assert.deepEqual(web.statics, desk.statics, `${what}: the class-wide state`);
  const shown = (d) => d.objects.filter((o) => o.active_in_tree && o.text !== undefined).map((o) => `${o.path}=${o.text}`).sort();
  assert.deepEqual(shown(web), shown(desk), `${what}: the texts on screen`);
}

const objectAt = (dump, p) => dump.objects.find((o) => o.path === p);
const componentOf = (dump, p, type) => objectAt(dump, p)?.components.find((c) => c.type === type);

// ---------------------------------------------------------------------------------------------

test('the main menu draws its title and buttons, and a mouse click presses Play', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const game = await openGame(context, url, 'ads=none');
  assert.equal(await game.problem(), null);
  await game.page.waitForTimeout(300);
  const shot = decodePng(await game.page.screenshot());
  const play = await game.toPage(await game.screenPoint('play'));
  // The Play button's gold face and the white title, where the game put them; the loading bar gone.
  const gold = shareOfColour(shot, { x: play.x - 50, y: play.y - 10, w: 100, h: 20 }, [181, 138, 28]);
  assert.ok(gold > 0.5, `the Play button's face covers ${gold.toFixed(2)} of its box`);
  const white = shareOfColour(shot, { x: 280, y: 75, w: 240, h: 50 }, [255, 255, 255], 10);
  assert.ok(white > 0.08 && white < 0.8, `the title's letters cover ${white.toFixed(2)} of their box`);
  assert.equal(await game.page.isVisible('#loading'), false);
  // Chromium draws here with SwiftShader, on the CPU: the game picks its light look by itself.
  assert.ok(game.log.some((l) => /^\[render\] the screen is drawn in software \(.*SwiftShader.*\): the light look/.test(l)),
            'the light look is chosen for SwiftShader');
  // On a desktop the mouse presses the same button.
  await game.page.mouse.click(play.x, play.y);
  await game.waitForLog(/^\[scene\] loaded 2 /);
  await context.close();
});

test('touch taps go from the menu to the level selection, to level 1 and START the race', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, hasTouch: true });
  const game = await openGame(context, url, 'ads=none');
  await game.tapObject('play');
  await game.waitForLog(/^\[scene\] loaded 2 /);
  await game.page.waitForTimeout(300);
  await game.tapControl('UI/Scroll/Content/Level 01');
  await game.waitForLog(/^\[scene\] loaded 3 /);
  await game.page.waitForTimeout(500);
  const before = (await game.dump()).dump;
  assert.equal(objectAt(before, 'MD').active_in_tree, true, 'the briefing shows before START');
  await game.tapObject('MD/LSB', 'HUD');
  await game.page.waitForTimeout(2500);
  const after = (await game.dump()).dump;
  assert.equal(objectAt(after, 'MD').active_in_tree, false, 'START hides the briefing');
  assert.notEqual(objectAt(after, 'HUD/Timer').text, objectAt(before, 'HUD/Timer').text, 'the race clock runs');
  await context.close();
});

test('the winning replays of level 1 and of the pizza delivery end in the browser as on the desktop', async ({ browser, url }) => {
  for (const [scene, input] of [[3, 'level_01_win.input'], [16, 'level_14_win.input']]) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const { dump } = await browserReplay(context, url, scene, input);
    assertSameOutcome(dump, nativeReplay(scene, input), input);
    await context.close();
  }
});

test('a street is drawn in the browser as on the desktop: facades with windows, lane lines, kerbs', async ({ browser, url }) => {
  // The pizza street and the race grid under their briefings, which hold the world still: the
  // browser's frame against the desktop's picture of the same scene. Made surfaces laid out
  // wrongly (the browser build once had every box's sides at size 0: plain facades, no lines)
  // differ by about 6 levels a pixel; the same look, by about 1.
  // The whole pizza street; the race's left side, its kerbs and grass, clear of the countdown.
  for (const { scene, box } of [{ scene: 16, box: { x: 0, y: 0, w: 800, h: 480 } },
                                { scene: 19, box: { x: 0, y: 110, w: 300, h: 200 } }]) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const game = await openGame(context, url, `scene=${scene}&ads=none`);
    assert.equal(await game.problem(), null);
    await game.page.waitForTimeout(1500);
    const web = decodePng(await game.page.screenshot());
    const desk = nativePicture(scene, 60);
    assert.equal(web.width, desk.width);
    assert.equal(web.height, desk.height);
    let sum = 0;
    for (let y = box.y; y < box.y + box.h; ++y)
      for (let x = box.x; x < box.x + box.w; ++x)
        for (let k = 0; k < 3; k++) {
          const i = (y * web.width + x) * 4 + k;
          sum += Math.abs(web.rgba[i] - desk.rgba[i]);
        }
    const mean = sum / (3 * box.w * box.h);
    assert.ok(mean < 2.5, `scene ${scene}: the browser's frame differs from the desktop's by ${mean.toFixed(2)} a pixel`);
    await context.close();
  }
});

test('two fingers drive the car in the race: GAS held while the wheel is turned', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, hasTouch: true });
  const game = await openGame(context, url, 'scene=19&ads=none&platform=android');
  const cdp = await context.newCDPSession(game.page);
  // The grid holds the cars for ten seconds.
  await game.page.waitForTimeout(10800);
  const start = (await game.dump()).dump;
  const car = (d) => objectAt(d, 'CarRig/PlayerCar');
  const wheel = componentOf(start, 'CarRig/PlayerCar', 'SteeringWheel').fields;
  const c = await game.canvas();
  const k = c.width / c.pixelWidth;  // game pixels to page pixels
  // The wheel is drawn (textureWidth - 100) units of an 800-unit screen wide from (stx, sty).
  const size = ((wheel.textureWidth - 100) * c.pixelWidth) / 800;
  const centre = { x: (wheel.stx + size / 2) * k, y: (wheel.sty + size / 2) * k };
  const gas = await game.toPage(await game.screenPoint('CarRig/HUD/GasPad', 'CarRig/HUD'));
  const radius = (size / 2.5) * k;
  const at = (deg) => ({ x: centre.x + radius * Math.cos((deg * Math.PI) / 180), y: centre.y + radius * Math.sin((deg * Math.PI) / 180) });
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
  await game.page.waitForTimeout(200);
  let grip = at(180);
  await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }, { ...grip, id: 2 }]);
  // Drag the second finger a quarter turn clockwise round the wheel's centre, the first held.
  for (let deg = 180; deg <= 270; deg += 10) {
    grip = at(deg);
    await touch('touchMove', [{ x: gas.x, y: gas.y, id: 1 }, { ...grip, id: 2 }]);
    await game.page.waitForTimeout(30);
  }
  await game.page.waitForTimeout(1500);
  const driving = (await game.dump()).dump;
  await touch('touchEnd', [{ x: gas.x, y: gas.y, id: 1 }]);
  await touch('touchEnd', []);
  const steer = componentOf(driving, 'CarRig/PlayerCar', 'CarController').fields.steer;
  const turned = componentOf(driving, 'CarRig/PlayerCar', 'SteeringWheel').fields.total;
  assert.ok(turned > 45, `the wheel turned ${turned} degrees`);
  assert.ok(steer > 0, `the car steers ${steer}`);
  const [x0, , z0] = car(start).position, [x1, , z1] = car(driving).position;
  const moved = Math.hypot(x1 - x0, z1 - z0);
  assert.ok(moved > 1, `the car moved ${moved.toFixed(2)} units with GAS held`);
  await context.close();
});

test('a reload, and a tab killed after a level is won, keep the opened levels', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const first = await openGame(context, url, 'ads=none');
  assert.equal((await first.dump()).dump.store.LevelOpen ?? 1, 1, 'a new browser starts with level 1 open');
  await first.page.close();
  // The win; the tab is killed (no page-hide or unload handler runs) as soon as the save that
  // holds it is kept.
  const game = await openGame(context, url, `scene=3&ads=none&input=level_01_win.input&dt=${kFrame}`);
  // The save that wrote the win started a copy to the browser's storage (or queued one behind
  // the copy running); once none runs or waits, that copy has finished: the win is kept.
  await game.waitFor(() => {
    return window.Module && Module.FS && Module.FS.analyzePath('/persist/settings.txt').exists &&
           /LevelOpen=2/.test(Module.FS.readFile('/persist/settings.txt', { encoding: 'utf8' })) &&
           !Module.swimStoreCopying && !Module.swimStoreCopyAgain && Module.swimSavesKept > 0;
  }, 60000);
  // The renderer dies at once, as a tab the phone's system kills does.
  const cdp = await context.newCDPSession(game.page);
  const crashed = new Promise((resolve) => game.page.once('crash', resolve));
  cdp.send('Page.crash').catch(() => {});
  await crashed;
  await game.page.close().catch(() => {});
  const again = await openGame(context, url, 'ads=none');
  assert.equal((await again.dump()).dump.store.LevelOpen, 2, 'after the killed tab');
  await again.page.reload();
  await again.waitFor(() => window.swimrace.firstFrameAt);
  assert.equal((await again.dump()).dump.store.LevelOpen, 2, 'after a reload');
  await context.close();
});

test('every control lies on screen on a phone and on every screen shape', async ({ browser, url }) => {
  const shapes = [
    { name: 'phone 844x390 at ratio 3', viewport: { width: 844, height: 390 }, ratio: 3, mobile: true },
    { name: '4:3', viewport: { width: 1024, height: 768 }, ratio: 1 },
    { name: '16:9', viewport: { width: 1280, height: 720 }, ratio: 1 },
    { name: '19.5:9', viewport: { width: 1560, height: 720 }, ratio: 1 },
    { name: '21:9', viewport: { width: 1680, height: 720 }, ratio: 1 },
  ];
  for (const shape of shapes) {
    const context = await browser.newContext({ viewport: shape.viewport, deviceScaleFactor: shape.ratio,
                                               isMobile: !!shape.mobile, hasTouch: !!shape.mobile });
    for (const [scene, objects] of [[0, [['play'], ['moreapps'], ['feedback'], ['exit']]], [2, []], [3, [['MD/LSB', 'HUD']]]]) {
      const game = await openGame(context, url, `scene=${scene}&ads=none`);
      await game.page.waitForTimeout(300);
      const c = await game.canvas();
      const where = `${shape.name}, scene ${scene}`;
      // The canvas fills the viewport and draws at the device's ratio, at most 2.
      assert.deepEqual([c.width, c.height], [shape.viewport.width, shape.viewport.height], `${where}: canvas box`);
      const ratio = Math.min(shape.ratio, 2);
      assert.deepEqual([c.pixelWidth, c.pixelHeight], [shape.viewport.width * ratio, shape.viewport.height * ratio],
                       `${where}: drawing buffer`);
      const { controls } = await game.dump();
      assert.deepEqual(controls.screen, [c.pixelWidth, c.pixelHeight], `${where}: the game's screen`);
      assert.ok(controls.controls.length > 0, `${where}: controls on screen`);
      const [W, H] = controls.screen;
      for (const k of controls.controls) {
        const [x, y, w, h] = k.rect;
        assert.ok(x >= -0.5 && y >= -0.5 && x + w <= W + 0.5 && y + h <= H + 0.5,
                  `${where}: ${k.path} at [${k.rect.map((v) => v.toFixed(0))}] leaves the ${W}x${H} screen`);
      }
      for (const [p, via] of objects) {
        const pt = await game.screenPoint(p, via);
        assert.ok(pt.x > 0 && pt.x < W && pt.y > 0 && pt.y < H, `${where}: ${p} is seen at ${pt.x},${pt.y}`);
      }
      await game.page.close();
    }
    await context.close();
  }
});

test('a touch starts the sound, the first asks for full screen; the back gesture and Escape are the back key', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, hasTouch: true });
  await context.addInitScript(() => {
    window.fullscreenAsked = 0;
    Element.prototype.requestFullscreen = function () {
      window.fullscreenAsked += 1;
      return Promise.reject(new Error('not in this test'));
    };
  });
  const game = await openGame(context, url, 'ads=none&platform=android');
  const states = () => game.page.evaluate(() => window.swimrace.audioContexts.map((c) => c.state));
  assert.ok((await states()).length > 0, 'the game opened its sound');
  await game.tapObject('play');
  await game.waitForLog(/^\[scene\] loaded 2 /);
  await game.waitFor(() => window.swimrace.audioContexts.every((c) => c.state === 'running'), 5000);
  assert.equal(await game.page.evaluate(() => window.fullscreenAsked), 1, 'full screen asked for once, on the first touch');
  // A browser that suspends the sound again (a phone call, another tab): the next touch resumes
  // it. (This headless browser lets sound start without a gesture, so the suspension is made.)
  await game.page.evaluate(() => Promise.all(window.swimrace.audioContexts.map((c) => c.suspend())));
  assert.deepEqual([...new Set(await states())], ['suspended']);
  await game.page.touchscreen.tap(400, 60);
  await game.waitFor(() => window.swimrace.audioContexts.every((c) => c.state === 'running'), 5000);
  assert.equal(await game.page.evaluate(() => window.fullscreenAsked), 1, 'full screen is asked for only once');
  // The phone's back gesture steps back in the page's history: the level selection goes back.
  const before = game.log.length;
  await game.page.goBack();
  await game.waitForLog(/^\[scene\] loaded 0 /, { after: before });
  assert.ok(game.page.url().startsWith(url), 'the page stays');
  await game.page.waitForTimeout(300);
  await game.tapObject('play');
  await game.waitForLog(/^\[scene\] loaded 2 /, { after: before });
  const again = game.log.length;
  await game.page.keyboard.press('Escape');
  await game.waitForLog(/^\[scene\] loaded 0 /, { after: again });
  await context.close();
});

test('the bus steers by the browser\'s tilt, and a lost life vibrates', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, hasTouch: true });
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) >= 0;
  });
  const game = await openGame(context, url, `scene=18&ads=none&platform=android&dt=${kFrame}`);
  // The cut-scene at the bus stop ends with the choice of steering.
  await game.waitFor(() => {
    Module._swim_web_dump();
    const dump = JSON.parse(Module.FS.readFile('/tmp/now.json', { encoding: 'utf8' }));
    return dump.objects.find((o) => o.path === 'Controls/Modes/Tilt')?.active_in_tree;
  }, 60000);
  await game.tapObject('Controls/Modes/Tilt', 'HUD');
  const steerFor = async (x) => {
    // A phone's sensor reports about 60 times a second.
    await game.page.evaluate(async (ax) => {
      for (let i = 0; i < 12; ++i) {
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
          accelerationIncludingGravity: { x: ax, y: 0, z: 9.81 }, interval: 16 }));
        await new Promise((resolve) => setTimeout(resolve, 16));
      }
    }, x);
    const bus = componentOf((await game.dump()).dump, 'Bus', 'PackageCar').fields;
    assert.equal(bus.accelerometerSteering, true, 'TILT chosen');
    return bus.steerInput;
  };
  const right = await steerFor(-4), left = await steerFor(4);
  assert.ok(right > 0.5 && left < -0.5, `tilted one way the bus steers ${right}, the other way ${left}`);
  await context.close();

  // The race lost by crashing: each life lost vibrates the phone.
  const crash = await browser.newContext({ viewport: { width: 800, height: 480 } });
  await crash.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) >= 0;
  });
  const race = await openGame(crash, url, `scene=19&ads=none&input=car_race_lose_lives.input&dt=${kFrame}`);
  await race.waitFor(() => window.swimrace.ended, 120000);
  const vibrations = await race.page.evaluate(() => window.vibrations);
  const lives = race.log.filter((l) => l === 'col.collider.name').length;
  assert.ok(lives >= 3, `${lives} lives lost`);
  assert.equal(vibrations.length, lives, 'one vibration a life lost');
  await crash.close();
});

test('the page follows a rotation and a resize at the capped pixel ratio', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  const game = await openGame(context, url, 'scene=3&ads=none&platform=android');
  for (const [w, h] of [[390, 844], [844, 390], [700, 390]]) {
    await game.page.setViewportSize({ width: w, height: h });
    await game.waitFor(([ww, hh]) => {
      const c = document.getElementById('canvas');
      return c.width === ww * 2 && c.height === hh * 2;
    }, 5000, [w, h]);
    await game.page.waitForTimeout(200);
    const { controls } = await game.dump();
    assert.deepEqual(controls.screen, [w * 2, h * 2], `the game draws on ${w}x${h} at ratio 2`);
  }
  await context.close();
});

test('a failed download says so on the page', async ({ browser, url }) => {
  for (const file of ['swimrace.data', 'swimrace.wasm', 'swimrace.js']) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    await context.route(`**/${file}`, (route) => route.abort('connectionfailed'));
    const game = await openGame(context, url, '', { waitForFrame: false });
    const problem = await game.waitFor(() => window.swimrace.problem, 20000);
    assert.match(problem, /could not be downloaded/, `${file}: ${problem}`);
    assert.equal(await game.page.isVisible('#problem'), true);
    assert.equal(await game.page.evaluate(() => window.swimrace.firstFrameAt), null);
    await context.close();
  }
});

test('a browser without WebGL 2 is told so', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  await context.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  const game = await openGame(context, url, '', { waitForFrame: false });
  const problem = await game.waitFor(() => window.swimrace.problem, 10000);
  assert.match(problem, /WebGL 2/);
  await context.close();
});

test('refused storage is said once, the game plays on, and no save is claimed kept', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const game = await openGame(context, url, `storage=off&scene=3&ads=none&input=level_01_win.input&dt=${kFrame}&dump=final.json`);
  await game.waitForLog(/^\[store\] this browser keeps no settings/);
  assert.equal(await game.page.isVisible('#notice'), true);
  await game.waitFor(() => window.swimrace.ended, 60000);
  const dump = JSON.parse(await game.readFile('/tmp/final.json'));
  assert.equal(dump.store.LevelOpen, 2, 'the win counts for this visit');
  await game.page.waitForTimeout(500);
  assert.equal(game.log.filter((l) => /settings kept in the browser/.test(l)).length, 0);
  assert.equal(game.log.filter((l) => /keeps no settings/.test(l)).length, 1);
  await context.close();
});

test('a damaged store is set aside and the game starts from its defaults', async ({ browser, url }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const first = await openGame(context, url, 'ads=none');
  await first.page.evaluate(() => new Promise((resolve, reject) => {
    Module.FS.writeFile('/persist/settings.txt', 'not a settings file\n');
    Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await first.page.close();
  const game = await openGame(context, url, 'ads=none');
  await game.waitForLog(/settings file \/persist\/settings\.txt is damaged/);
  assert.equal(await game.problem(), null);
  assert.equal((await game.dump()).dump.store.LevelOpen ?? 1, 1);
  const aside = await game.page.evaluate(() => Module.FS.readdir('/persist').filter((n) => n.includes('corrupt')));
  assert.equal(aside.length, 1, 'the damaged file is kept aside');
  await context.close();
});

// ---------------------------------------------------------------------------------------------

const { server, url } = await serveSite(site);
const browser = await launchBrowser();
let failed = 0;
for (const t of tests) {
  if (only.length && !only.some((o) => t.name.includes(o))) continue;
  const began = Date.now();
  try {
    await t.fn({ browser, url });
    console.log(`[PASS] ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`[FAIL] ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
}
await browser.close();
server.close();
console.log(failed ? `web tests: ${failed} failed` : 'web tests: all passed');
process.exit(failed ? 1 : 0);
