// A first visit: the title's files first, the levels and music behind them,
// the loading bar counting every byte, and every file sent compressed. Run by
// tests/web/run (the site's address in STARWARD_WEB_URL, the browser in
// CHROMIUM).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { base, launchBrowser, phone } from './phone.mjs';

const site = 'build/web/site';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const status = (page) => page.evaluate(() => window.starward.status());

async function frames(page, n) {
  const start = (await status(page)).frames;
  await page.waitForFunction((t) => window.starward.status().frames >= t, start + n, { timeout: 20000 });
}

async function tap(touch, page, at) {
  for (const type of ['touchStart', 'touchEnd']) {
    await touch.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
    await frames(page, 3);
  }
}

/** The CSS point at the centre of the widget of the first entity whose path ends with `suffix`. */
async function widget(page, suffix) {
  return page.evaluate((end) => {
    const dump = window.starward.state();
    let path = null;
    const visit = (list) => {
      for (const e of list) {
        if (!path && e.path.endsWith(end)) path = e.path;
        visit(e.children ?? []);
      }
    };
    for (const scene of dump.scenes) visit(scene.entities);
    const r = path && window.starward.widgetRect(path);
    if (!r) return null;
    const c = document.getElementById('canvas');
    const k = c.clientWidth / c.width;
    return { x: ((r[0] + r[2]) / 2) * k, y: (c.height - (r[1] + r[3]) / 2) * k };
  }, suffix);
}

const exists = (page, path) => page.evaluate((p) => FS.analyzePath(p).exists, path);

describe('a first visit', () => {
  test('the title comes before the levels and music; a level asked for meanwhile waits for them', async () => {
    const ctx = await browser.newContext(phone);
    let release;
    const held = new Promise((r) => {
      release = r;
    });
    await ctx.route('**/assets-rest.data', async (route) => {
      await held;
      await route.continue();
    });
    const page = await ctx.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push('console error: ' + m.text());
    });
    await page.goto(base);
    await page.waitForFunction(() => window.starward?.ready, null, { timeout: 60000 });

    // Every byte before the title was counted, and the bar was full when it went.
    const load = JSON.parse(readFileSync(`${site}/load.json`, 'utf8'));
    const first = Object.values(load.first).reduce((a, b) => a + b, 0);
    assert.equal(await page.evaluate(() => window.starward.loaded.bytes), first);
    assert.equal(await page.evaluate(() => document.getElementById('progress').style.width), '100%');
    assert.equal((await status(page)).scene, 'Menu');
    assert.equal(await exists(page, '/assets/scenes/Menu.json'), true);
    assert.equal(await exists(page, '/assets/scenes/Level1.json'), false);
    assert.equal(await exists(page, '/assets/audio/music_menu.ogg'), false);

    await frames(page, 60);
    const touch = await ctx.newCDPSession(page);
    await tap(touch, page, await widget(page, '/Title/Play'));
    await frames(page, 60);
    const entry = await page.evaluate(() => {
      let found = null;
      const visit = (list) => {
        for (const e of list) {
          const c = e.components.find((k) => k.type === 'LevelMenu' && k.sceneTarget === 'Level1');
          if (!found && c) found = c.playButton.entity;
          visit(e.children ?? []);
        }
      };
      for (const s of window.starward.state().scenes) visit(s.entities);
      return found;
    });
    await tap(touch, page, await widget(page, entry));
    await frames(page, 60);
    assert.equal((await status(page)).scene, 'Menu', 'the level started before its file arrived');

    release();
    await page.waitForFunction(() => window.starward.status().scene === 'Level1', null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.starward.loaded.rest), true);
    assert.equal(await exists(page, '/assets/audio/music_menu.ogg'), true);
    assert.deepEqual(problems, []);
    await ctx.close();
  });
});

/** The raw answer to a GET of `file` with `encoding` as Accept-Encoding (none when null). */
function fetchRaw(file, encoding) {
  return new Promise((resolve, reject) => {
    const headers = encoding === null ? {} : { 'Accept-Encoding': encoding };
    get(new URL(file, base), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

describe('the site server', () => {
  test('sends the precompressed copy a browser takes, and the file itself to one that takes none', async () => {
    const cases = [
      { accept: 'gzip, deflate, br', sent: 'br' },
      { accept: 'gzip', sent: 'gzip' },
      { accept: 'br;q=0, gzip;q=0.5', sent: 'gzip' },
      { accept: 'identity', sent: undefined },
      { accept: null, sent: undefined },
    ];
    for (const file of ['starward.wasm', 'starward.data', 'assets-rest.data']) {
      const plain = readFileSync(`${site}/${file}`);
      for (const c of cases) {
        const what = `${file} for "${c.accept}"`;
        const { headers, body } = await fetchRaw(file, c.accept);
        assert.equal(headers['content-encoding'], c.sent, what);
        assert.equal(headers.vary, 'Accept-Encoding', what);
        assert.equal(Number(headers['content-length']), body.length, what);
        const decoded = c.sent === 'br' ? brotliDecompressSync(body) : c.sent === 'gzip' ? gunzipSync(body) : body;
        assert.ok(decoded.equals(plain), `${what}: not the file's bytes`);
        if (c.sent) assert.ok(body.length < plain.length * 0.9, `${what}: hardly compressed`);
      }
    }
    const wasm = await fetchRaw('starward.wasm', 'br');
    assert.equal(wasm.headers['content-type'], 'application/wasm');
  });
});

describe('the asset split', () => {
  test('puts the first scene and what it names first, and any other scene, sound or music behind it', () => {
    const dir = mkdtempSync(join(tmpdir(), 'starward-split-'));
    try {
      const put = (path, text) => {
        mkdirSync(join(dir, 'assets', path, '..'), { recursive: true });
        writeFileSync(join(dir, 'assets', path), text);
      };
      // The title names a template that names a clip; a level names another clip.
      put('scenes/Menu.json', JSON.stringify({ entities: [{ template: 'Button' }] }));
      put('templates/Button.json', JSON.stringify({ clip: 'sfx_click' }));
      const level = JSON.stringify({ clip: 'sfx_boom' });
      put('scenes/Level12.json', level);
      put('audio/sfx_click.wav', 'click');
      put('audio/sfx_boom.wav', 'boom!');
      put('audio/music_menu.ogg', 'tune');
      put('meshes/ship.obj', 'v 0 0 0');
      const r = spawnSync('python3', ['web/tools/split_assets.py', join(dir, 'assets'), join(dir, 'first'),
        join(dir, 'site')], { encoding: 'utf8' });
      assert.equal(r.status, 0, r.stderr);
      // Scenes first, then sounds, then music, each at its place in the one file.
      const listing = JSON.parse(readFileSync(join(dir, 'site', 'assets-rest.json'), 'utf8'));
      const n = level.length;
      assert.deepEqual(listing.files, [
        ['scenes/Level12.json', 0, n],
        ['audio/sfx_boom.wav', n, 5],
        ['audio/music_menu.ogg', n + 5, 4],
      ]);
      assert.equal(listing.size, n + 9);
      assert.equal(readFileSync(join(dir, 'site', 'assets-rest.data'), 'utf8'), level + 'boom!tune');
      for (const f of ['scenes/Menu.json', 'templates/Button.json', 'audio/sfx_click.wav', 'meshes/ship.obj'])
        assert.ok(readFileSync(join(dir, 'first', f)).length > 0, f);
      assert.equal(existsSync(join(dir, 'first', 'audio', 'sfx_boom.wav')), false);
      assert.equal(existsSync(join(dir, 'first', 'scenes', 'Level12.json')), false);

      // A first scene that is not there is an error, not an empty title.
      const bad = spawnSync('python3', ['web/tools/split_assets.py', join(dir, 'assets'), join(dir, 'first'),
        join(dir, 'site'), '--first-scene', 'Nope'], { encoding: 'utf8' });
      assert.notEqual(bad.status, 0);
      assert.match(bad.stderr, /no scene Nope/);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
