// The page's speed (not a test): in headless chromium, the WebAssembly run's rows per
// second on the batch benchmark's mix of published analyses (62 % Cpx-Opx pairs) against
// the native batch tool's --jobs 1 on the same rows and the same work (results, data files
// and the diagrams); the time from choosing a 1,000-row workbook to its first
// rows shown (and to the end of its run); and the longest main-thread task while 100,000
// rows are calculated.
// Usage (after `make web` and `make build`): node bench/web/web_bench.mjs [ROWS]
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const repo = path.resolve(import.meta.dirname, '../..');
const puppeteer = createRequire(path.join(repo, 'web/package.json'))('puppeteer-core');
const site = process.env.KALVOREN_SITE || path.join(repo, 'build-web/site');
const calc = path.join(repo, process.env.KALVOREN_CALC || 'build/cli/kalvoren-calc');
const published = path.join(repo, 'tests/data/published');
const rowsWanted = Number(process.argv[2] || 100000);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvoren-web-bench-'));

function csvRows(name) {
  const lines = fs.readFileSync(path.join(published, name), 'utf8').split('\n').map((l) => l.replace(/\r$/, ''));
  return { heading: lines[0], rows: lines.slice(1).filter((l) => l) };
}
function analysisFileRows(name) {
  const text = fs.readFileSync(path.join(published, name), 'latin1');
  const body = text.slice(1, text.lastIndexOf('"'));
  return body.split('\r').filter((l) => /[^\t]/.test(l))
    .map((l) => l.split('\t').map((c) => (c.includes(',') ? `"${c}"` : c)).join(','));
}
// The batch benchmark's mix: of every 100 rows 62 are pairs, spread evenly.
function mix(n) {
  const { heading, rows: pairs } = csvRows('pairs_lepr_wet_01.csv');
  pairs.push(...csvRows('pairs_putirka2px_01.csv').rows);
  const cpx = csvRows('cpx_kilauea2018_01.csv').rows;
  cpx.push(...analysisFileRows('cpx_diverse_01.pyx'));
  const out = [heading];
  let p = 0, c = 0;
  for (let i = 0; i < n; i++) {
    const pair = Math.floor((i + 1) * 62 / 100) !== Math.floor(i * 62 / 100);
    out.push(pair ? pairs[p++ % pairs.length] : cpx[c++ % cpx.length]);
  }
  const file = path.join(scratch, `mix-${n}.csv`);
  fs.writeFileSync(file, out.join('\n') + '\n');
  return file;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });

async function open() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => document.querySelector('#diagram-choice').options.length > 0);
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.longest = Math.max(window.longest, e.duration);
        (window.longTasks = window.longTasks || []).push(Math.round(e.duration));
      }
    }).observe({ type: 'longtask', buffered: false });
  });
  return page;
}
async function chooseAndCalculate(page, file) {
  const started = Date.now();
  await (await page.$('#file-input')).uploadFile(file);
  await page.waitForFunction(() => /Ready/.test(document.querySelector('#status').textContent), { timeout: 600000 });
  await page.evaluate(() => { window.longest = 0; window.longTasks = []; });
  await page.click('#calculate');
  // The first rows show while the run goes on; then the whole run ends.
  await page.waitForFunction(() => document.querySelectorAll('#results-table tbody tr').length > 0,
    { timeout: 1800000, polling: 20 });
  const first = Date.now() - started;
  await page.waitForFunction(() => document.querySelector('#cancel').disabled, { timeout: 1800000, polling: 50 });
  return { first, whole: Date.now() - started };
}

// 1. Rows per second, same rows and same work.
const input = mix(rowsWanted);
const page = await open();
const wallPage = await chooseAndCalculate(page, input);
const wasmRun = await page.evaluate(() => document.querySelector('#progress-text').textContent);
// The observer hears of a long task after it has ended: the last one (the drawing of the
// whole run's results) is waited for.
await page.evaluate(() => new Promise((r) => setTimeout(r, 1000)));
const { longest, longTasks } = await page.evaluate(() => ({ longest: window.longest, longTasks: window.longTasks || [] }));
let native = Infinity;
for (let i = 0; i < 2; i++) {
  const t = Date.now();
  execFileSync(calc, ['-q', '--jobs', '1', '-o', path.join(scratch, 'out.tsv'), '--plot-data',
    path.join(scratch, 'data'), '--diagrams', path.join(scratch, 'svg'), input]);
  native = Math.min(native, Date.now() - t);
}
const seconds = Number(/in ([\d.]+) s/.exec(wasmRun)[1]);
console.log(`rows: ${rowsWanted}`);
console.log(`WebAssembly (the worker's run): ${seconds.toFixed(2)} s, ${Math.round(rowsWanted / seconds)} rows/s`);
console.log(`native --jobs 1: ${(native / 1000).toFixed(2)} s, ${Math.round(rowsWanted / (native / 1000))} rows/s`);
console.log(`ratio WebAssembly / native: ${(native / 1000 / seconds).toFixed(2)}`);
console.log(`choose to first rows shown, ${rowsWanted} rows: ${(wallPage.first / 1000).toFixed(2)} s`);
console.log(`choose to the end of the run, ${rowsWanted} rows: ${(wallPage.whole / 1000).toFixed(2)} s`);
console.log(`longest main-thread task during the run: ${Math.round(longest)} ms`);
console.log(`main-thread tasks over 50 ms during the run: ${longTasks.join(' ms, ') || 'none'}${longTasks.length ? ' ms' : ''}`);

// 2. A 1,000-row workbook, from choosing it to its first results.
const small = mix(1000);
execFileSync('soffice', ['--headless', '--convert-to', 'xlsx', '--outdir', scratch, small],
  { stdio: 'ignore', env: { ...process.env, HOME: scratch } });
const page2 = await open();
const small2 = await chooseAndCalculate(page2, small.replace(/\.csv$/, '.xlsx'));
console.log(`1,000-row workbook, choose to first rows shown: ${small2.first} ms`);
console.log(`1,000-row workbook, choose to the end of the run: ${small2.whole} ms`);

await browser.close();
server.close();
fs.rmSync(scratch, { recursive: true, force: true });
