// The web build in headless Chromium emulating a phone: real touch events
// (through the DevTools protocol), real WebGL 2 (SwiftShader) and real
// IndexedDB. The page's read-only views (window.starward.status() and
// .state()) say what the game did. Run by tests/web/run, which builds the
// site and passes its address in STARWARD_WEB_URL and the browser in CHROMIUM.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { base, launchBrowser, phone } from './phone.mjs';


let browser;
before(async () => {
  browser = await launchBrowser();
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

/** The path of the first entity whose path ends with `suffix` ("/Title/Play"). */
function pathEnding(dump, suffix) {
  let found = null;
  const visit = (list) => {
    for (const e of list) {
      if (!found && e.path.endsWith(suffix)) found = e.path;
      visit(e.children ?? []);
    }
  };
  for (const scene of dump.scenes) visit(scene.entities);
  return found;
}

function pauseState(dump) {
  const pause = find(dump, 'Level/Pause');
  return pause?.components.find((c) => c.type === 'PauseMenu')?.runtime.state;
}

/** Polls the state dump until the level's pause panel is in `want`, within 10 s. */
async function untilPause(page, want) {
  let seen;
  for (let i = 0; i < 200; i++) {
    seen = pauseState(await state(page));
    if (seen === want) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`the pause panel stayed ${seen}, not ${want}`);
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

/** The first entity whose component of `type` passes `test`, with that component. */
function findComponent(dump, type, test = () => true) {
  let found = null;
  const visit = (list) => {
    for (const e of list) {
      if (found) return;
      const c = e.components.find((k) => k.type === type && test(k));
      if (c) found = { entity: e, component: c };
      visit(e.children ?? []);
    }
  };
  for (const scene of dump.scenes) visit(scene.entities);
  visit(dump.survivors ?? []);
  return found;
}

/** The CSS point at (u, v) across the widget at `path` (0.5, 0.5: its centre). */
async function spot(page, path, u = 0.5, v = 0.5) {
  return page.evaluate(([p, uu, vv]) => {
    const r = window.starward.widgetRect(p);
    if (!r) return null;
    const c = document.getElementById('canvas');
    const k = c.clientWidth / c.width;
    return { x: (r[0] + uu * (r[2] - r[0])) * k, y: (c.height - (r[1] + (1 - vv) * (r[3] - r[1]))) * k };
  }, [path, u, v]);
}

const rgb = (color) => color.slice(0, 3).map((c) => Math.round(255 * c));

/** Runs `fn(store)` on the saves' IndexedDB store, made as IDBFS makes it when missing. */
function withStore(page, mode, fn, arg) {
  return page.evaluate(([mode, body, arg]) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/data', 21);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const tx = request.result.transaction(['FILE_DATA'], mode);
      let result;
      Promise.resolve(new Function('store', 'arg', body)(tx.objectStore('FILE_DATA'), arg)).then((r) => { result = r; });
      tx.oncomplete = () => { request.result.close(); resolve(result); };
      tx.onerror = () => reject(tx.error);
    };
  }), [mode, fn, arg]);
}

describe('the web build on a phone', () => {
  test('the menu is drawn at the device pixel ratio, with no page error', async () => {
    const { ctx, page, problems } = await open('');
    await frames(page, 60); // the title screen has faded in
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [720, 1280]);
    const dump = await state(page);
    const background = rgb(findComponent(dump, 'Camera').component.backgroundColor);
    const playPath = pathEnding(dump, '/Title/Play');
    const play = find(dump, playPath).components.find((c) => c.type === 'Image');
    const img = await pixels(page);
    near(img, 0.02, 0.5, background);
    // The Play button, beside its label, in its own colour where the layout puts it.
    const p = await spot(page, playPath, 0.08, 0.5);
    near(img, p.x / 360, p.y / 640, rgb(play.color));
    // The title's letters: many light pixels in the top third, above the ship.
    let light = 0;
    for (let y = 0; y < img.height / 3; ++y)
      for (let x = 0; x < img.width; ++x) if (img.data[4 * (y * img.width + x) + 2] > 200) ++light;
    assert.ok(light > 2000, `only ${light} light pixels in the title's third`);

    // Turning the phone sideways resizes the canvas, and the layout follows.
    await page.setViewportSize({ width: 640, height: 360 });
    await frames(page, 3);
    const turned = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(turned, [1280, 720]);
    const q = await spot(page, playPath);
    assert.ok(Math.abs(q.x - 320) < 1, `Play centred at ${q.x} on a 640-pixel-wide page`);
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
    const { page, problems, touch } = await open('', ctx);
    await until(page, (s) => s.audio === 'suspended');
    await frames(page, 60);
    const play = await spot(page, pathEnding(await state(page), '/Title/Play'));
    await tap(touch, page, play.x, play.y);
    await until(page, (s) => s.audio === 'running');
    await frames(page, 60); // the level list fades in
    const entry = findComponent(await state(page), 'LevelMenu', (c) => c.sceneTarget === 'Level1');
    const level = await spot(page, entry.component.playButton.entity);
    await tap(touch, page, level.x, level.y);
    await until(page, (s) => s.scene === 'Level1', 20000);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('taps on the level list\'s arrows turn to world two and the endless entry, upright and sideways', async () => {
    for (const viewport of [phone.viewport, { width: 640, height: 360 }]) {
      const ctx = await browser.newContext({ ...phone, viewport });
      const { page, problems, touch } = await open('', ctx);
      await frames(page, 60);
      const play = await spot(page, pathEnding(await state(page), '/Title/Play'));
      await tap(touch, page, play.x, play.y);
      await frames(page, 60);
      let dump = null;
      const shown = async () => {
        dump = await state(page);
        return findComponent(dump, 'LevelPages').component.page;
      };
      const where = `${viewport.width}x${viewport.height}`;
      assert.equal(await shown(), 0, where);
      const next = await spot(page, pathEnding(dump, '/Pager/Next'));
      await tap(touch, page, next.x, next.y);
      await frames(page, 10);
      assert.equal(await shown(), 1, where);
      const nine = findComponent(dump, 'LevelMenu', (c) => c.sceneTarget === 'Level9');
      assert.ok(nine && nine.entity.activeInHierarchy, `Level9's entry is shown (${where})`);
      await tap(touch, page, next.x, next.y);
      await frames(page, 10);
      assert.equal(await shown(), 2, where);
      const endless = findComponent(dump, 'LevelMenu', (c) => c.sceneTarget === 'Endless');
      assert.ok(endless && endless.entity.activeInHierarchy, `the endless entry is shown (${where})`);
      const previous = await spot(page, pathEnding(dump, '/Pager/Previous'));
      await tap(touch, page, previous.x, previous.y);
      await frames(page, 10);
      assert.equal(await shown(), 1, where);
      assert.deepEqual(problems, []);
      await ctx.close();
    }
  });

  test('a finger steers the ship, and lifting it or resting on a button gives bullet time', async () => {
    const { ctx, page, problems, touch } = await open('?scene=Level1');
    await frames(page, 5);
    assert.equal((await status(page)).timeScale, 0.25); // no finger yet
    const shipX = async () => findComponent(await state(page), 'PlayerMovement').entity.world.position[0];

    await finger(touch, 'touchStart', 300, 330);
    await frames(page, 5);
    let s = await status(page);
    assert.equal(s.touches, 1);
    assert.equal(s.timeScale, 1);
    await frames(page, 60);
    const right = await shipX();
    // Dragging the finger to the left takes the ship along.
    for (let x = 300; x >= 60; x -= 20) await finger(touch, 'touchMove', x, 330);
    await frames(page, 60);
    const left = await shipX();
    assert.ok(left < right - 2, `ship x went from ${right} to ${left}`);

    await finger(touch, 'touchEnd');
    await frames(page, 3);
    s = await status(page);
    assert.equal(s.touches, 0);
    assert.equal(s.timeScale, 0.25);

    // A finger on a power-up button is on the UI: still bullet time.
    const menu = findComponent(await state(page), 'PowerUpMenu').component;
    const button = await spot(page, menu.shieldButton.entity);
    await finger(touch, 'touchStart', button.x, button.y);
    await frames(page, 3);
    s = await status(page);
    assert.equal(s.overUi, true);
    assert.equal(s.timeScale, 0.25);
    await finger(touch, 'touchEnd');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('the autopilot plays a level to its end, and the money it earned survives a reload', async () => {
    const ctx = await browser.newContext(phone);
    const { page, problems } = await open('?scene=Level1&autopilot=1', ctx);
    const before = money(await state(page));
    const end = page.waitForEvent('console', { predicate: (m) => /^Autopilot: Level1 (won|lost)/.test(m.text()), timeout: 240000 });
    console.log((await end).text());
    const saves = await page.evaluate(() => Module.persisted);
    await page.waitForFunction((n) => Module.persisted > n, saves, { timeout: 10000 }).catch(() => {});
    const earned = money(await state(page));
    assert.ok(earned > before, `money went from ${before} to ${earned}`);

    await page.goto(base);
    await page.waitForFunction(() => window.starward?.ready);
    // The title, first shown today, adds the daily bonus to what was kept.
    assert.equal(money(await state(page)), earned + 25);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('the gear opens the settings, and sound off there is still off after a reload', async () => {
    const ctx = await browser.newContext(phone);
    const { page, problems, touch } = await open('', ctx);
    await frames(page, 60);
    const gear = await spot(page, 'Ui/Safe/Screens/Title/Gear');
    await tap(touch, page, gear.x, gear.y);
    await frames(page, 40);
    const screens = (dump) => find(dump, 'Ui/Safe/Screens').components.find((c) => c.type === 'UIManager');
    assert.equal(screens(await state(page)).currentScreen.entity, 'Ui/Safe/Screens/Settings');
    const label = (dump, path) => find(dump, path).components.find((c) => c.type === 'TextLabel').text;
    // Chromium has navigator.vibrate, so the choice is offered.
    assert.equal(label(await state(page), 'Ui/Safe/Screens/Settings/Rows/Vibration/Button/Label'), 'Vibration on');
    const sound = await spot(page, 'Ui/Safe/Screens/Settings/Rows/Sound/Button');
    const saves = await page.evaluate(() => Module.persisted);
    await tap(touch, page, sound.x, sound.y);
    assert.equal(label(await state(page), 'Ui/Safe/Header/Mute/Label'), 'Sound off');
    await page.waitForFunction((n) => Module.persisted > n, saves, { timeout: 10000 });

    await page.reload();
    await page.waitForFunction(() => window.starward?.ready);
    await frames(page, 5);
    assert.equal(label(await state(page), 'Ui/Safe/Header/Mute/Label'), 'Sound off');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('leaving a level shows the advert over the menu: a countdown, no touch through, then its close button', async () => {
    const { ctx, page, problems, touch } = await open('?scene=Level1');
    await frames(page, 30);
    // A finger held where the ship starts keeps time at full speed until the level ends.
    const ship = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { x: c.clientWidth / 2, y: c.clientHeight * 0.8 };
    });
    await finger(touch, 'touchStart', ship.x, ship.y);
    await page.waitForFunction(() => {
      const d = window.starward.state();
      const visit = (l) => l.some((e) => (e.path === 'Level/EndScreen' && e.active) || visit(e.children ?? []));
      return d.scenes.some((s) => visit(s.entities));
    }, null, { timeout: 200000, polling: 1000 });
    await finger(touch, 'touchEnd');
    const exit = await spot(page, 'Level/EndScreen/Panel/Levels');
    await page.waitForFunction(() => {
      const d = window.starward.state();
      const find = (l) => { for (const e of l) { if (e.path === 'Level/EndScreen/Panel/Levels') return e; const i = find(e.children ?? []); if (i) return i; } return null; };
      for (const s of d.scenes) { const e = find(s.entities); if (e) return e.components.find((c) => c.type === 'Button').interactable; }
      return false;
    }, null, { timeout: 30000, polling: 200 });
    await tap(touch, page, exit.x, exit.y);
    await until(page, (st) => st.scene === 'Menu', 20000);
    await frames(page, 30);
    const card = (dump) => find(dump, 'Advert/Screen');
    assert.equal(card(await state(page))?.active, true, 'the advert is on screen');
    const ads = (await state(page)).ads.filter((a) => a.call !== 'Ready').map((a) => a.call);
    assert.deepEqual(ads.slice(-1), ['Show']);

    // Under it the level list's Back: a finger on it reaches neither the button nor the game.
    const play = await spot(page, 'Ui/Safe/Screens/Levels/Back');
    await finger(touch, 'touchStart', play.x, play.y);
    await frames(page, 3);
    assert.equal((await status(page)).touches, 0);
    await finger(touch, 'touchEnd');
    await frames(page, 3);
    const screens = (dump) => find(dump, 'Ui/Safe/Screens').components.find((c) => c.type === 'UIManager');
    assert.equal(screens(await state(page)).currentScreen.entity, 'Ui/Safe/Screens/Levels');

    await page.waitForTimeout(5500); // the countdown, in real time
    const dump = await state(page);
    assert.equal(find(dump, 'Advert/Screen/Safe/Card/Close').active, true, 'the close button shows');
    const close = await spot(page, 'Advert/Screen/Safe/Card/Close');
    await tap(touch, page, close.x, close.y);
    assert.equal(card(await state(page)).active, false);
    assert.deepEqual((await state(page)).ads.filter((a) => a.call !== 'Ready').map((a) => a.call).slice(-2), ['Show', 'Close']);
    await tap(touch, page, play.x, play.y);
    await frames(page, 30);
    assert.equal(screens(await state(page)).currentScreen.entity, 'Ui/Safe/Screens/Title');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('a hidden page runs no frames, no game time passes and the sound pauses', async () => {
    const { ctx, page, problems } = await open('?scene=Level1');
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
    // Five frames of bullet time, not the second spent hidden; the level came back paused.
    assert.ok(shown.time - hidden.time < 0.2, `game time went on by ${shown.time - hidden.time} s`);
    assert.equal(pauseState(await state(page)), 'Paused');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('the back gesture pauses a level and resumes it, and the page stays', async () => {
    const { ctx, page, problems } = await open('?scene=Level1');
    await frames(page, 10);
    const url = page.url();
    await page.evaluate(() => history.back());
    await untilPause(page, 'Paused');
    const paused = await status(page);
    await frames(page, 10);
    assert.equal((await status(page)).time, paused.time);
    await page.evaluate(() => history.back());
    await untilPause(page, 'CountingDown');
    assert.equal(page.url(), url);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('once loaded, the page plays offline', async () => {
    const { ctx, page, problems } = await open('');
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The first visit installs the worker; from the next, it keeps what it serves.
    await page.reload();
    await page.waitForFunction(() => window.starward?.ready && navigator.serviceWorker.controller);
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.starward?.ready);
    await frames(page, 5);
    assert.equal((await status(page)).scene, 'Menu');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('the HUD keeps out of the emulated safe-area insets, turned or not, and its buttons are finger-sized', async () => {
    const { ctx, page, problems, touch } = await open('?scene=Level1');
    const k = await page.evaluate(() => document.getElementById('canvas').clientWidth / document.getElementById('canvas').width);
    // [left, bottom, right, top] of a widget in CSS pixels from the page's top-left, as top/bottom/left/right.
    const box = async (path) => {
      const r = await page.evaluate((p) => window.starward.widgetRect(p), path);
      const h = await page.evaluate(() => document.getElementById('canvas').height);
      return { left: r[0] * k, right: r[2] * k, top: (h - r[3]) * k, bottom: (h - r[1]) * k };
    };
    const menu = findComponent(await state(page), 'PowerUpMenu').component;
    const buttons = [menu.shieldButton.entity, menu.laserButton.entity, menu.megaBombButton.entity];
    const hud = ['Level/Hud/Score', 'Level/Hud/Money', 'Level/Hud/PowerUps', ...buttons];
    // White pixels (the score's and the money's digits) in a band of the page.
    const whiteIn = (img, top, bottom) => {
      let n = 0;
      for (let y = Math.round(top * img.height / 640); y < Math.round(bottom * img.height / 640); ++y)
        for (let x = 0; x < img.width; ++x) {
          const i = 4 * (y * img.width + x);
          if (img.data[i] > 230 && img.data[i + 1] > 230 && img.data[i + 2] > 230) ++n;
        }
      return n;
    };
    await frames(page, 10);
    const bare = await box('Level/Hud/Score');
    assert.ok(bare.top < 44, `the score starts ${bare.top} px down without insets`);
    assert.ok(whiteIn(await pixels(page), 0, 44) > 100, 'the score is drawn in the top band without insets');

    const cases = [
      { what: 'portrait: a notch and a home bar', size: { width: 360, height: 640 }, insets: { top: 44, right: 0, bottom: 34, left: 0 } },
      { what: 'landscape: the notch at one side', size: { width: 640, height: 360 }, insets: { top: 0, right: 44, bottom: 21, left: 44 } },
    ];
    for (const c of cases) {
      await page.setViewportSize(c.size);
      await touch.send('Emulation.setSafeAreaInsetsOverride', { insets: c.insets });
      await frames(page, 5);
      const s = await status(page);
      const dpr = 2;
      assert.deepEqual(s.insets, [c.insets.left, c.insets.right, c.insets.top, c.insets.bottom].map((v) => v * dpr), c.what);
      for (const path of hud) {
        const b = await box(path);
        assert.ok(b.top >= c.insets.top - 0.5 && b.bottom <= c.size.height - c.insets.bottom + 0.5 &&
          b.left >= c.insets.left - 0.5 && b.right <= c.size.width - c.insets.right + 0.5,
        `${c.what}: ${path} at ${JSON.stringify(b)}`);
      }
      for (const path of buttons) {
        const b = await box(path);
        assert.ok(b.bottom - b.top >= 48 && b.right - b.left >= 48, `${c.what}: ${path} is ${b.right - b.left} x ${b.bottom - b.top} CSS px`);
      }
      // A tap in the middle of a button lands on it, wherever the insets moved it.
      const shield = await spot(page, menu.shieldButton.entity);
      await finger(touch, 'touchStart', shield.x, shield.y);
      await frames(page, 3);
      assert.equal((await status(page)).overUi, true, c.what);
      await finger(touch, 'touchEnd');
      await frames(page, 3);
    }
    // Back upright with the notch: nothing white in the notch's band, the score just below it.
    await page.setViewportSize({ width: 360, height: 640 });
    await touch.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 44, bottom: 34 } });
    await frames(page, 5);
    const img = await pixels(page);
    assert.ok(whiteIn(img, 0, 44) < 10, `${whiteIn(img, 0, 44)} white pixels under the notch`);
    assert.ok(whiteIn(img, 44, 90) > 100, 'the score is drawn below the notch');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('every button on the title and the level list is at least 48 CSS px each way with the phone held sideways', async () => {
    const ctx = await browser.newContext({ ...phone, viewport: { width: 640, height: 360 } });
    const { page, problems, touch } = await open('', ctx);
    await frames(page, 60);
    const k = await page.evaluate(() => document.getElementById('canvas').clientWidth / document.getElementById('canvas').width);
    const shown = (dump) => {
      const list = [];
      const visit = (entities, active) => {
        for (const e of entities) {
          const on = active && e.active !== false;
          if (on && e.components.some((c) => c.type === 'Button')) list.push(e.path);
          visit(e.children ?? [], on);
        }
      };
      for (const scene of dump.scenes) visit(scene.entities, true);
      return list;
    };
    const check = async (where) => {
      const small = [];
      for (const path of shown(await state(page))) {
        const r = await page.evaluate((p) => window.starward.widgetRect(p), path);
        const w = (r[2] - r[0]) * k, h = (r[3] - r[1]) * k;
        if (w > 0 && h > 0 && (w < 48 || h < 48)) small.push(`${path} ${w.toFixed(1)} x ${h.toFixed(1)}`);
      }
      assert.deepEqual(small, [], where);
    };
    await check('the title');
    const play = await spot(page, pathEnding(await state(page), '/Title/Play'));
    await tap(touch, page, play.x, play.y);
    await frames(page, 60);
    await check('the level list');
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('stored entries that are not saved files are kept aside, and the visit still saves', async () => {
    const ctx = await browser.newContext(phone);
    const page = await ctx.newPage();
    await page.goto(base + 'manifest.webmanifest'); // the site's origin, before the game runs
    // A folder where the save belongs, a bare value IDBFS cannot see (its first save would go
    // over it), and a record without a file type (which made every save of every visit fail).
    await withStore(page, 'readwrite', `
      store.put({ timestamp: new Date(), mode: 16877 }, '/data/save.dat');
      store.put('kept as it was', '/data/profile.json');
      store.put({ timestamp: new Date(), contents: new Uint8Array([1, 2, 3]) }, '/data/settings.json');`);
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    await page.goto(base);
    await page.waitForFunction(() => window.starward?.ready);
    assert.equal(await page.evaluate(() => Module.savesReadOnly), undefined);
    assert.deepEqual(problems, ['starward: stored entries that are not saved files were kept aside: ' +
      '/data/profile.json as set-aside:/data/profile.json, /data/settings.json as set-aside:/data/settings.json']);

    // What the store holds once the visit's first save and profile have reached it.
    let stored = {};
    for (let i = 0; i < 100 && !(stored['/data/save.dat'] && stored['/data/profile.json']); i++) {
      await page.waitForTimeout(100);
      stored = await withStore(page, 'readonly', `
        const out = {};
        return new Promise((resolve) => {
          store.openCursor().onsuccess = (e) => {
            const c = e.target.result;
            if (!c) return resolve(out);
            const v = c.value;
            out[c.key] = { mode: v.mode, bytes: ArrayBuffer.isView(v.contents) ? v.contents.length : null,
              setAside: v.setAside === undefined ? undefined : JSON.stringify(v.setAside) };
            c.continue();
          };
        });`);
    }
    assert.equal(stored['/data/save.dat'].mode & 0o170000, 0o100000, 'the save is a file');
    assert.ok(stored['/data/save.dat'].bytes > 0);
    assert.equal(stored['/data/save.dat.corrupt'].mode & 0o170000, 0o040000, 'the folder is kept aside');
    assert.equal(stored['set-aside:/data/profile.json'].setAside, '"kept as it was"');
    assert.match(stored['set-aside:/data/settings.json'].setAside, /"contents"/);
    assert.equal(stored['/data/profile.json'].mode & 0o170000, 0o100000, 'the profile is saved anew');
    await ctx.close();
  });

  // The URL's parameters are the desktop's options: what the desktop refuses, the page refuses
  // with the same words, and what only a desktop can do is refused by name.
  for (const [query, message] of [
    ['?scene=' + encodeURIComponent('../../etc/passwd'), /is not a scene name/],
    ['?builtin=demo', /--builtin takes engine-demo or render-check, got 'demo'/],
    ['?autopilot=yes', /--autopilot is a switch: 1 or 0, not 'yes'/],
    ['?dt=fast', /--dt expects a number, got 'fast'/],
    ['?log=run.log', /--log does not apply in the browser/],
  ]) {
    test(`${query} is refused with a clear error on the page`, async () => {
      const ctx = await browser.newContext(phone);
      const page = await ctx.newPage();
      await page.goto(base + query);
      await page.waitForFunction(() => !document.getElementById('error').hidden);
      assert.match(await page.textContent('#error'), message);
      await ctx.close();
    });
  }
});
