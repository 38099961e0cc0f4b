// The web build in headless Chromium emulating a phone: real touch events
// (through the DevTools protocol), real WebGL 2 (SwiftShader) and real
// IndexedDB. The page's read-only views (window.starward.status() and
// .state()) say what the game did. Run by tests/web/run, which builds the
// site and passes its address in STARWARD_WEB_URL and the browser in CHROMIUM.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

const base = process.env.STARWARD_WEB_URL;
const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2, viewport: { width: 360, height: 640 } };
// Canvas layouts are 540 units wide; the phone is 360 CSS pixels wide.
const unit = 360 / 540;

let browser;
before(async () => {
  assert.ok(base, 'STARWARD_WEB_URL is not set');
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
});
after(async () => {
  await browser?.close();
});

/** A phone page on `query`, failing the test on any page error or console error. */
async function open(query, context) {
  const ctx = context ?? await browser.newContext(phone);
  const page = await ctx.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console error: ' + m.text());
  });
  await page.goto(base + query);
  await page.waitForFunction(() => window.starward?.ready || !document.getElementById('error').hidden);
  const shown = await page.evaluate(() => document.getElementById('error').textContent);
  assert.equal(shown, '', 'the page shows an error');
  const touch = await ctx.newCDPSession(page);
  return { ctx, page, problems, touch };
}

const status = (page) => page.evaluate(() => window.starward.status());
const state = (page) => page.evaluate(() => window.starward.state());

/** Runs until `predicate(status)` holds, within `ms`. */
async function until(page, predicate, ms = 10000) {
  const fn = `(${predicate.toString()})(window.starward.status())`;
  await page.waitForFunction(fn, null, { timeout: ms });
}

async function frames(page, n) {
  const start = (await status(page)).frames;
  await until(page, new Function('s', `return s.frames >= ${start + n}`), 20000);
}

function finger(touch, type, x, y) {
  return touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

async function tap(touch, page, x, y) {
  await finger(touch, 'touchStart', x, y);
  await frames(page, 3);
  await finger(touch, 'touchEnd');
  await frames(page, 3);
}

function find(dump, path) {
  const visit = (list) => {
    for (const e of list) {
      if (e.path === path) return e;
      const inner = visit(e.children ?? []);
      if (inner) return inner;
    }
    return null;
  };
  for (const scene of dump.scenes) {
    const e = visit(scene.entities);
    if (e) return e;
  }
  return visit(dump.survivors ?? []); // the stats store and the scene loader outlive scenes
}

function money(dump) {
  const stats = find(dump, 'Stats');
  return stats.components.find((c) => c.type === 'StatsManager').money;
}

/** The screen as the player sees it: RGBA pixels of the page's screenshot. */
async function pixels(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png);
}

function near(img, u, v, rgb, tolerance = 24) {
  const x = Math.floor(u * img.width), y = Math.floor(v * img.height);
  const i = 4 * (y * img.width + x);
  const seen = img.data.slice(i, i + 3);
  assert.ok(seen.every((c, k) => Math.abs(c - rgb[k]) <= tolerance),
    `pixel at (${u}, ${v}) is ${seen}, expected about ${rgb}`);
}

describe('the web build on a phone', () => {
  test('the menu is drawn at the device pixel ratio, with no page error', async () => {
    const { ctx, page, problems } = await open('?tests=1&scene=WebMenu');
    await frames(page, 10);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [720, 1280]);
    const img = await pixels(page);
    near(img, 0.05, 0.95, [13, 15, 26]); // the camera's background colour
    near(img, 0.3, 0.5, [115, 140, 255]); // the Play button
    // The title's white text is in its band and nowhere below the button.
    const bright = (v0, v1) => {
      let n = 0;
      for (let y = Math.floor(v0 * img.height); y < v1 * img.height; ++y)
        for (let x = 0; x < img.width; ++x) if (img.data[4 * (y * img.width + x)] > 200) ++n;
      return n;
    };
    assert.ok(bright(0.1, 0.17) > 100, 'no title drawn');
    assert.equal(bright(0.6, 1), 0);

    // Turning the phone sideways resizes the canvas and the game's screen.
    await page.setViewportSize({ width: 640, height: 360 });
    await frames(page, 3);
    const turned = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(turned, [1280, 720]);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('a tap on Play and one on a level starts the level; the first touch starts the sound', async () => {
    // A phone's rule for sound, which headless Chromium does not keep: an audio
    // context starts suspended and only a resume inside a gesture starts it.
    const ctx = await browser.newContext(phone);
    await ctx.addInitScript(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          this.suspend();
        }
      };
    });
    const { page, problems, touch } = await open('?tests=1&scene=WebMenu', ctx);
    await until(page, (s) => s.audio === 'suspended');
    await frames(page, 5);
    await tap(touch, page, 180, 320);
    await until(page, (s) => s.audio === 'running');
    assert.equal(find(await state(page), 'Canvas/Levels').active, true);
    await tap(touch, page, 180, 320);
    await until(page, (s) => s.scene === 'WebLevel');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('a finger steers the ship, and lifting it or resting on a button gives bullet time', async () => {
    const { ctx, page, problems, touch } = await open('?tests=1&scene=WebLevel');
    await frames(page, 5);
    assert.equal((await status(page)).timeScale, 0.25); // no finger yet

    await finger(touch, 'touchStart', 300, 150); // clear of the power-up buttons
    await frames(page, 5);
    let s = await status(page);
    assert.equal(s.touches, 1);
    assert.equal(s.timeScale, 1);
    await frames(page, 40);
    const right = find(await state(page), 'Ship').world.position[0];
    // Dragging the finger to the left takes the ship along.
    for (let x = 300; x >= 40; x -= 20) await finger(touch, 'touchMove', x, 150);
    await frames(page, 60);
    const left = find(await state(page), 'Ship').world.position[0];
    assert.ok(right > 0.5 && left < -0.5, `ship x went from ${right} to ${left}`);

    await finger(touch, 'touchEnd');
    await frames(page, 3);
    s = await status(page);
    assert.equal(s.touches, 0);
    assert.equal(s.timeScale, 0.25);

    // A finger on a power-up button is on the UI: still bullet time.
    await finger(touch, 'touchStart', 360 - 20 * unit - 60 * unit, 640 - 20 * unit - 60 * unit);
    await frames(page, 3);
    s = await status(page);
    assert.equal(s.overUi, true);
    assert.equal(s.timeScale, 0.25);
    await finger(touch, 'touchEnd');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('money earned in a level survives a reload', async () => {
    const ctx = await browser.newContext(phone);
    const { page, problems, touch } = await open('?tests=1&scene=WebLevel', ctx);
    await frames(page, 5);
    const before = money(await state(page));
    await tap(touch, page, 100 * unit, 70 * unit); // Finish: 25 coins, then the level ends and saves
    await page.waitForFunction(() => Module.persisted >= 1, null, { timeout: 10000 });
    assert.equal(money(await state(page)), before + 25);

    await page.reload();
    await page.waitForFunction(() => window.starward?.ready);
    assert.equal(money(await state(page)), before + 25);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('a hidden page runs no frames, no game time passes and the sound pauses', async () => {
    const { ctx, page, problems } = await open('?tests=1&scene=WebLevel');
    await frames(page, 10);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const hidden = await status(page);
    assert.equal(hidden.paused, true);
    await page.waitForTimeout(1000);
    const later = await status(page);
    assert.equal(later.frames, hidden.frames);
    assert.equal(later.time, hidden.time);
    assert.equal(later.audio, 'suspended');

    await setHidden(false);
    await frames(page, 5);
    const shown = await status(page);
    assert.equal(shown.paused, false);
    await until(page, (st) => st.audio === 'running');
    // Five frames of bullet time, not the second spent hidden.
    assert.ok(shown.time - hidden.time < 0.2, `game time went on by ${shown.time - hidden.time} s`);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('once loaded, the page plays offline', async () => {
    const { ctx, page, problems } = await open('?tests=1&scene=WebMenu');
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The first visit installs the worker; from the next, it keeps what it serves.
    await page.reload();
    await page.waitForFunction(() => window.starward?.ready && navigator.serviceWorker.controller);
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.starward?.ready);
    await frames(page, 5);
    assert.equal((await status(page)).scene, 'WebMenu');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('a scene name the game does not accept is a clear error on the page', async () => {
    const ctx = await browser.newContext(phone);
    const page = await ctx.newPage();
    await page.goto(base + '?scene=' + encodeURIComponent('../../etc/passwd'));
    await page.waitForFunction(() => !document.getElementById('error').hidden);
    assert.match(await page.textContent('#error'), /is not a scene name/);
    await ctx.close();
  });
});
