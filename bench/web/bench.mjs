// Figures of the web build, printed as a table:
//   - the download: starward.wasm, .js and .data as served, and gzipped;
//   - the time from navigation to the first frame of the menu (median of 3
//     fresh phone pages, files from the local server);
//   - the frame time of the demo scene at 540x960 in headless Chromium
//     (SwiftShader's software WebGL, the frame-rate limit off) next to the
//     desktop build drawing the same scene at the same size under Xvfb
//     (Mesa's software GL), in the same run, and their ratio (the desktop
//     window shows only the built-in scenes, so the demo is the one both draw);
//   - the frame time of the busiest level (Level8, the autopilot playing) in
//     the browser at the same size.
// The desktop's figure is the difference of two fixed-frame runs divided by
// the difference in frames, so start-up is left out. Both figures move with
// the machine's load; the ratio is the one to compare. Run bench/web/run.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const base = process.env.STARWARD_WEB_URL;
const site = 'build/web/site';
const desktop = process.env.STARWARD_DESKTOP ?? 'build/release/app/starward-desktop';
const frames = Number(process.env.STARWARD_BENCH_FRAMES ?? 300);

function row(name, value, unit) {
  console.log(`${name.padEnd(44)} ${String(value).padStart(10)} ${unit}`);
}

// The download.
let total = 0, totalGz = 0;
for (const f of ['starward.wasm', 'starward.js', 'starward.data']) {
  const bytes = readFileSync(`${site}/${f}`);
  const gz = gzipSync(bytes, { level: 6 }).length;
  total += bytes.length;
  totalGz += gz;
  row(`download ${f}`, (bytes.length / 1024).toFixed(0), `KiB (${(gz / 1024).toFixed(0)} KiB gzipped)`);
}
row('download total', (total / 1024).toFixed(0), `KiB (${(totalGz / 1024).toFixed(0)} KiB gzipped)`);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-gpu-vsync', '--disable-frame-rate-limit', '--disable-background-networking',
    '--disable-component-update', '--no-first-run'],
});
const phone = { isMobile: true, hasTouch: true, viewport: { width: 360, height: 640 } };

// Time to the menu's first frame.
const loads = [];
for (let i = 0; i < 3; ++i) {
  const ctx = await browser.newContext({ ...phone, deviceScaleFactor: 2 });
  const page = await ctx.newPage();
  await page.goto(base);
  await page.waitForFunction(() => window.starward?.firstFrameMs, null, { timeout: 60000 });
  loads.push(await page.evaluate(() => window.starward.firstFrameMs));
  await ctx.close();
}
loads.sort((a, b) => a - b);
row('first menu frame', loads[1].toFixed(0), 'ms from navigation');

/** Wall and main-thread milliseconds per frame of `query` at 540x960, after a warm-up. */
async function browserFrames(query) {
  const ctx = await browser.newContext({ ...phone, deviceScaleFactor: 1.5 });
  const page = await ctx.newPage();
  await page.goto(base + query);
  await page.waitForFunction(() => window.starward?.ready);
  const status = () => page.evaluate(() => ({ ...window.starward.status(), now: performance.now() }));
  const waitFrames = async (n) => {
    const target = (await status()).frames + n;
    await page.waitForFunction((t) => window.starward.status().frames >= t, target, { timeout: 120000, polling: 50 });
  };
  await waitFrames(60);
  const a = await status();
  await waitFrames(frames);
  const b = await status();
  await ctx.close();
  return { wall: (b.now - a.now) / (b.frames - a.frames), work: (b.workMs - a.workMs) / (b.frames - a.frames) };
}

const demo = await browserFrames('?demo=1');
const level = await browserFrames('?scene=Level8&autopilot=1');
await browser.close();
const webFrame = demo.wall;
row('web demo frame (540x960, wall)', demo.wall.toFixed(2), 'ms');
row('web demo frame, main-thread work', demo.work.toFixed(2), 'ms');
row('web Level8 frame (540x960, wall)', level.wall.toFixed(2), 'ms');
row('web Level8 frame, main-thread work', level.work.toFixed(2), 'ms');

// The same scene on the desktop build.
function desktopSeconds(n) {
  const start = process.hrtime.bigint();
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', desktop, '--frames', String(n),
    '--screenshot', '/dev/null'], { stdio: 'ignore' });
  if (r.status !== 0) throw new Error(`${desktop} --frames ${n} failed`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}
if (existsSync(desktop) && statSync(desktop).isFile()) {
  const short = desktopSeconds(60), long = desktopSeconds(60 + frames);
  const desktopFrame = (1000 * (long - short)) / frames;
  row('desktop demo frame (540x960, wall)', desktopFrame.toFixed(2), 'ms');
  row('web / desktop frame time', (webFrame / desktopFrame).toFixed(2), 'x');
} else {
  console.log(`no desktop build at ${desktop}: build the release preset for the ratio`);
}
