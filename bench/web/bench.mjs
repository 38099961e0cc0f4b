// Figures of the web build, printed as tables:
//   - the download: each file as built, brotli and gzip as served, and what a
//     first visit transfers before the title shows (measured in the browser:
//     the encoded bytes of every answer finished by then);
//   - the time from navigation to the title's first frame, from the local
//     server as it is and over a slow link (web/tools/serve.py --rate 200000
//     --delay 150: 1.6 Mbit/s shared by all answers, 150 ms before each), the
//     median of fresh phone pages with its lowest and highest;
//   - Level 8 with the autopilot, played alike on both sides (seed 1, every
//     frame 1/60 s of game time, 540x960, frames 61 to 60 + N): in headless
//     Chromium (SwiftShader's software WebGL) and in the desktop build under
//     Xvfb (Mesa's software GL), in the same run. Per frame, both sides' main
//     thread: the world's tick with the particles, the frame's work before
//     it is presented (that and the renderer's draw calls), and the main
//     thread's CPU time in all. The desktop measures its thread's CPU time
//     (--frame-times); the page, its frame's spans on the main thread, and
//     the whole main thread's CPU time from the browser (DevTools' task
//     durations in thread time). The ratios web / desktop are what to compare;
//     last, the page's main-thread CPU against all the desktop process's CPU
//     per frame (its software GL draws on threads of its own, where the
//     page's drawing happens in the browser's GPU process).
// Each side has a data folder of its own: a fresh browser profile's storage,
// and a temporary --data-dir for the desktop; the player's save is never
// read or written. Run bench/web/run.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const base = process.env.STARWARD_WEB_URL;
const site = process.env.STARWARD_WEB_SITE ?? 'build/web/site';
const desktop = process.env.STARWARD_DESKTOP ?? 'build/release/app/starward-desktop';
const frames = Number(process.env.STARWARD_BENCH_FRAMES ?? 600);
const pages = Number(process.env.STARWARD_BENCH_PAGES ?? 3);
const kWarmUp = 60;
const kFrameTime = '0.016666667';
const kSeed = '1';
const kRate = 200000; // bytes a second: 1.6 Mbit/s
const kDelayMs = 150;

function row(name, value, unit) {
  console.log(`${name.padEnd(48)} ${String(value).padStart(10)} ${unit}`);
}
const kib = (n) => (n / 1024).toFixed(0);
const ms = (n) => n.toFixed(2);
function spread(values, digits = 0) {
  const v = [...values].sort((a, b) => a - b);
  return `${v[v.length >> 1].toFixed(digits)} [${v[0].toFixed(digits)}, ${v[v.length - 1].toFixed(digits)}]`;
}

// The download, file by file.
const load = JSON.parse(readFileSync(`${site}/load.json`, 'utf8'));
const size = (f) => statSync(`${site}/${f}`).size;
console.log('download (KiB: as built, brotli, gzip)');
for (const f of [...Object.keys(load.first), ...Object.keys(load.rest)])
  row(`  ${f}`, kib(size(f)), `KiB (${kib(size(f + '.br'))} br, ${kib(size(f + '.gz'))} gz)`);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-gpu-vsync', '--disable-frame-rate-limit', '--disable-background-networking',
    '--disable-component-update', '--no-first-run'],
});
const phone = { isMobile: true, hasTouch: true, viewport: { width: 360, height: 640 } };

/** Navigation to the title's first frame of a fresh phone page at `url`, and the bytes moved by then. */
async function firstVisit(url) {
  const ctx = await browser.newContext({ ...phone, deviceScaleFactor: 2 });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  const finished = [];
  cdp.on('Network.loadingFinished', (e) => finished.push(e.encodedDataLength));
  await page.goto(url);
  await page.waitForFunction(() => window.starward?.firstFrameMs, null, { timeout: 120000, polling: 20 });
  const at = await page.evaluate(() => window.starward.firstFrameMs);
  const bytes = finished.reduce((a, b) => a + b, 0);
  const rest = await page.evaluate(() => window.starward.loaded.rest);
  await ctx.close();
  return { at, bytes, rest };
}

/** Runs `body(url)` with a throttled server of the site on a free port. */
async function withSlowServer(body) {
  const server = spawn('python3', ['web/tools/serve.py', site, '--port', '0', '--rate', String(kRate),
    '--delay', String(kDelayMs)], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((resolve, reject) => {
      server.stdout.once('data', (d) => resolve(String(d).trim()));
      server.once('exit', () => reject(new Error('the throttled server did not start')));
    });
    return await body(url);
  } finally {
    server.kill();
  }
}

const local = [];
for (let i = 0; i < pages; ++i) local.push(await firstVisit(base));
const slow = await withSlowServer(async (url) => {
  const out = [];
  for (let i = 0; i < pages; ++i) out.push(await firstVisit(url));
  return out;
});
console.log(`\nfirst visit, ${pages} fresh pages each: median [lowest, highest]`);
row('  bytes before the title', spread(slow.map((v) => v.bytes / 1024)), 'KiB transferred (target 1,536)');
row('  title, local server', spread(local.map((v) => v.at)), 'ms from navigation');
row(`  title, ${(kRate * 8) / 1e6} Mbit/s and ${kDelayMs} ms a request`, spread(slow.map((v) => v.at)),
  'ms from navigation (target 6,000)');
row('  levels and music already in at the title', slow.filter((v) => v.rest).length, `of ${pages} slow pages`);

/** Per-frame main-thread figures of Level 8 in the page. */
async function webFrames() {
  const ctx = await browser.newContext({ ...phone, deviceScaleFactor: 1.5 });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  await page.goto(`${base}?scene=Level8&autopilot=1&dt=${kFrameTime}&seed=${kSeed}`);
  await page.waitForFunction(() => window.starward?.ready, null, { timeout: 120000 });
  const status = () => page.evaluate(() => window.starward.status());
  const cpu = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return 1000 * metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const waitFrames = (n) => page.waitForFunction((t) => window.starward.status().frames >= t, n,
    { timeout: 600000, polling: 10 });
  await waitFrames(kWarmUp);
  const a = { ...(await status()), cpu: await cpu() };
  await waitFrames(a.frames + frames);
  const b = { ...(await status()), cpu: await cpu() };
  await ctx.close();
  const n = b.frames - a.frames;
  return { tick: (b.tickMs - a.tickMs) / n, work: (b.workMs - a.workMs) / n, cpu: (b.cpu - a.cpu) / n, n };
}

/** The same on the desktop build, from its own frame times. */
function desktopFrames() {
  const dir = mkdtempSync(join(tmpdir(), 'starward-bench-'));
  try {
    const times = join(dir, 'frames.txt');
    const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', desktop, '--scene', 'Level8',
      '--autopilot', '--seed', kSeed, '--dt', kFrameTime, '--no-vsync', '--frames', String(kWarmUp + frames),
      '--frame-times', times, '--data-dir', join(dir, 'data')], { stdio: 'ignore' });
    if (r.status !== 0) throw new Error(`${desktop} failed (status ${r.status})`);
    const rows = readFileSync(times, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'))
      .map((l) => l.split(' ').map(Number)).slice(kWarmUp);
    const mean = (k) => rows.reduce((s, v) => s + v[k], 0) / rows.length;
    return { tick: mean(0), work: mean(1), cpu: mean(2), process: mean(3), n: rows.length };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const web = await webFrames();
await browser.close();
const native = desktopFrames();
console.log(`\nLevel 8, autopilot, seed ${kSeed}, 1/60 s a frame, ${frames} frames after ${kWarmUp}: ` +
  'main thread, ms per frame');
console.log(`${''.padEnd(48)} ${'web'.padStart(10)} ${'desktop'.padStart(10)} ${'web/desktop'.padStart(12)}`);
for (const [name, k] of [['tick and particles', 'tick'], ['frame work (tick and draw calls)', 'work'],
  ['main-thread CPU, all of the frame', 'cpu']])
  console.log(`  ${name.padEnd(46)} ${ms(web[k]).padStart(10)} ${ms(native[k]).padStart(10)} ` +
    `${(web[k] / native[k]).toFixed(2).padStart(11)}x`);
row('  desktop CPU, all its threads (drawing too)', ms(native.process), 'ms');
row('  page main-thread CPU / desktop CPU per frame', (web.cpu / native.process).toFixed(2),
  'x (target 1.50 or less)');
