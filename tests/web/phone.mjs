// What the browser tests share: the site's address, a phone's screen and the browser itself.
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

export const base = process.env.STARWARD_WEB_URL;
export const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2, viewport: { width: 360, height: 640 } };

// Headless Chromium drawing WebGL 2 in software, kept from fetching anything of its own.
export async function launchBrowser() {
  assert.ok(base, 'STARWARD_WEB_URL is not set');
  return chromium.launch({
    executablePath: process.env.CHROMIUM,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
}
