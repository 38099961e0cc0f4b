// node finish_site.mjs SITE_DIR: the last step of the browser build.
//   - load.json: the sizes of the files the page fetches before the title
//     (starward.js, starward.wasm, starward.data) and after it
//     (assets-rest.data), as they are on disk; the page's loading bar counts
//     the bytes it receives against them (a browser hands the page a
//     compressed answer's bytes decompressed).
//   - FILE.br and FILE.gz beside every file worth compressing (not the PNG
//     icons, nothing under 1 KiB), for servers that send a precompressed
//     copy to browsers that take one (web/tools/serve.py does; web/README.md
//     says how to set up others). A copy newer than its file is kept.
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { readdirSync, readFileSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node finish_site.mjs SITE_DIR');
  process.exit(2);
}

const size = (f) => statSync(join(site, f)).size;
const first = ['starward.js', 'starward.wasm', 'starward.data'];
const load = {
  first: Object.fromEntries(first.map((f) => [f, size(f)])),
  rest: { 'assets-rest.data': size('assets-rest.data') },
};
const loadText = JSON.stringify(load, null, 1) + '\n';
let old = '';
try {
  old = readFileSync(join(site, 'load.json'), 'utf8');
} catch {}
if (old !== loadText) writeFileSync(join(site, 'load.json'), loadText);

const compressed = /\.(br|gz)$/;
const skip = /\.(png|jpg|jpeg|webp|ogg)$/;

function walk(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const s = statSync(path);
    if (s.isDirectory()) {
      walk(path);
      continue;
    }
    if (compressed.test(name)) {
      // A copy whose file is gone would be served for nothing.
      let orphan = false;
      try {
        statSync(path.replace(compressed, ''));
      } catch {
        orphan = true;
      }
      if (orphan) unlinkSync(path);
      continue;
    }
    if (skip.test(name) || s.size < 1024) continue;
    let data = null;
    for (const [ext, make] of [
      ['.br', (d) => brotliCompressSync(d, {
        params: {
          [constants.BROTLI_PARAM_QUALITY]: 11,
          [constants.BROTLI_PARAM_SIZE_HINT]: d.length,
        },
      })],
      ['.gz', (d) => gzipSync(d, { level: 9 })],
    ]) {
      let fresh = false;
      try {
        fresh = statSync(path + ext).mtimeMs >= s.mtimeMs;
      } catch {}
      if (fresh) continue;
      data ??= readFileSync(path);
      writeFileSync(path + ext, make(data));
    }
  }
}
walk(site);
