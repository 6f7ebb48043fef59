// The web build's figures, printed, beside the desktop's in the same run:
//   - the fixed mover workload (bench_workload) in headless Chromium and as the desktop program:
//     microseconds per frame and their ratio;
//   - the download: each file of the page gzip-compressed as a server sends it, and the sum;
//   - the time from the page's load to its first drawn menu frame, over several loads (median).
//
//   node bench/web/run.mjs [--site build-web/site] [--bench build-web/bench]
//                          [--native build/bench_workload] [--loads 7]
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, openGame, optionValue, repo, serveSite } from '../../tests/web/game.mjs';
import { startServer } from '../../web/serve.mjs';

const site = path.resolve(optionValue('--site', path.join(repo, 'build-web/site')));
const benchDir = path.resolve(optionValue('--bench', path.join(repo, 'build-web/bench')));
const native = path.resolve(optionValue('--native', path.join(repo, 'build/bench_workload')));
const loads = Number(optionValue('--loads', '7'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const usPerFrame = (text) => Number((/RESULT .*us_per_frame=([0-9.]+)/.exec(text) || [])[1]);

// The download.
let total = 0;
for (const name of readdirSync(site).sort()) {
  const file = path.join(site, name);
  if (!statSync(file).isFile()) continue;
  const raw = readFileSync(file);
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`DOWNLOAD file=${name} bytes=${raw.length} gzip_bytes=${gz}`);
}
console.log(`DOWNLOAD total_gzip_bytes=${total} total_gzip_mb=${(total / 1e6).toFixed(2)}`);

const browser = await launchBrowser();

// The time to the first drawn menu frame, each load in a fresh browser context (nothing cached).
{
  const { server, url } = await serveSite(site);
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const game = await openGame(context, url, 'ads=none');
    times.push(await game.page.evaluate(() => window.swimrace.firstFrameAt));
    await context.close();
  }
  server.close();
  console.log(`FIRST_FRAME loads=${loads} ms=${times.map((t) => t.toFixed(0)).join(',')} median_ms=${median(times).toFixed(0)}`);
}

// The mover workload, three runs each, the fastest of each side.
{
  const server = await startServer(benchDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const web = [], desk = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${url}bench.html?args=--result-only`);
    await page.waitForFunction(() => window.benchDone, null, { timeout: 300000 });
    web.push(usPerFrame(lines.join('\n')));
    await context.close();
    desk.push(usPerFrame(execFileSync(native, ['--result-only'], { encoding: 'utf8' })));
  }
  server.close();
  const w = Math.min(...web), d = Math.min(...desk);
  console.log(`WORKLOAD wasm_us_per_frame=${web.join(',')} native_us_per_frame=${desk.join(',')} ` +
              `best_wasm=${w} best_native=${d} ratio_wasm_over_native=${(w / d).toFixed(2)}`);
}
await browser.close();
