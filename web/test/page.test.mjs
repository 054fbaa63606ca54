// The page in a real browser (Debian's chromium, headless), against the batch tool: the
// same files and options give the same bytes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const repo = path.resolve(import.meta.dirname, '../..');
const site = process.env.KALVOREN_SITE || path.join(repo, 'build-web/site');
const calc = process.env.KALVOREN_CALC || path.join(repo, 'build/cli/kalvoren-calc');
const published = path.join(repo, 'tests/data/published');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvoren-web-'));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml' };
let server, browser, origin;

before(async () => {
  server = http.createServer((req, res) => {
    const file = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'] });
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The page opened, with its downloads going to a folder of their own, and every request
// after the load recorded.
async function openPage() {
  const page = await browser.newPage();
  const downloads = fs.mkdtempSync(path.join(scratch, 'dl-'));
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(`${origin}/index.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#diagram-choice').options.length === 19);
  const requests = [];
  page.on('request', (r) => { if (!r.url().startsWith('blob:') && !r.url().startsWith('data:')) requests.push(r.url()); });
  return { page, downloads, requests };
}

async function choose(page, file) {
  const input = await page.$('#file-input');
  await page.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await input.uploadFile(file);
  await page.waitForFunction(() => /Ready|\S/.test(document.querySelector('#status').textContent) &&
    !/^Reading/.test(document.querySelector('#status').textContent));
}

async function setMarks(page, marks) {
  await page.evaluate((marks) => {
    for (const box of document.querySelectorAll('[data-mark]')) box.checked = marks.includes(box.dataset.mark);
  }, marks);
}

async function calculate(page) {
  await page.evaluate(() => { window.__done = false; document.querySelector('#progress-text').textContent = ''; });
  await page.click('#calculate');
  await page.waitForFunction(() => document.querySelector('#cancel').disabled &&
    !/^Calculating/.test(document.querySelector('#status').textContent), { timeout: 120000 });
  return page.$eval('#status', (e) => e.textContent);
}

async function download(page, downloads, id, suffix) {
  for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
  await page.click(`#${id}`);
  // Done when the file is there under its name and no longer grows.
  let size = -1;
  for (let i = 0; i < 600; i++) {
    await new Promise((r) => setTimeout(r, 100));
    const names = fs.readdirSync(downloads);
    const done = names.filter((f) => f.endsWith(suffix));
    if (!done.length || names.some((f) => f.endsWith('.crdownload'))) continue;
    const now = fs.statSync(path.join(downloads, done[0])).size;
    if (now === size && now > 0) return fs.readFileSync(path.join(downloads, done[0]));
    size = now;
  }
  throw new Error(`no ${suffix} download`);
}

function batch(input, output, marks = [], extra = []) {
  execFileSync(calc, ['-q', '--jobs', '1', ...marks.flatMap((m) => ['--mark', m]), '-o', output, ...extra, input],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return fs.readFileSync(output);
}

const defaultMarks = ['fourCations', 'fe3Droop', 'lindsleyAugite'];

// Tables made from the published files where the repository holds none of the kind: an
// OpenDocument workbook (LibreOffice converts the .xlsx), UTF-16 text with a byte order
// mark, and a European CSV (semicolons, decimal commas).
function derivedTables() {
  const csv = fs.readFileSync(path.join(published, 'cpx_kilauea2018_01.csv'), 'utf8');
  const utf16 = path.join(scratch, 'kilauea-utf16.txt');
  fs.writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(csv.replaceAll(',', '\t'), 'utf16le')]));
  const european = path.join(scratch, 'kilauea-european.csv');
  fs.writeFileSync(european, csv.split('\n').map((l) => l.split(',').map((f) => f.replace(/^(-?\d+)\.(\d+)$/, '$1,$2')).join(';')).join('\n'));
  execFileSync('soffice', ['--headless', '--convert-to', 'ods', '--outdir', scratch,
    path.join(published, 'pairs_lepr_wet_import100.xlsx')], { stdio: 'ignore', env: { ...process.env, HOME: scratch } });
  return [utf16, european, path.join(scratch, 'pairs_lepr_wet_import100.ods')];
}

test('the downloaded TSV is the batch tool\'s, byte for byte, for every kind of table', async () => {
  const files = ['pairs_lepr_wet_import100.xlsx', 'pairs_lepr_wet_import100.xls', 'cpx_kilauea2018_01.csv',
    'pairs_putirka2px_01.pyx', 'pairs_thermobar_two_pyroxene_input.xlsx'].map((f) => path.join(published, f));
  files.push(...derivedTables());
  const { page, downloads, requests } = await openPage();
  for (const file of files) {
    await choose(page, file);
    const status = await calculate(page);
    const expected = batch(file, path.join(scratch, 'expected.tsv'), defaultMarks);
    const got = await download(page, downloads, 'download-tsv', '.tsv');
    assert.ok(got.equals(expected), `${path.basename(file)}: the page's TSV differs (${status})`);
  }
  assert.deepEqual(requests, [], 'the page made network requests after loading');
});

test('CSV and the diagrams\' SVG are the batch tool\'s; an option mark changes the results as there', async () => {
  const file = path.join(published, 'pairs_putirka2px_01.csv');
  const { page, downloads, requests } = await openPage();
  await choose(page, file);
  const marks = ['withoutFourCations', 'fe3Papike', 'lindsleyPigeonite'];
  await setMarks(page, marks);
  await calculate(page);
  const tsv = await download(page, downloads, 'download-tsv', '.tsv');
  assert.ok(tsv.equals(batch(file, path.join(scratch, 'marked.tsv'), marks)));
  assert.ok(!tsv.equals(batch(file, path.join(scratch, 'plain.tsv'), defaultMarks)),
    'the marks changed nothing in the batch tool: choose others');
  const csv = await download(page, downloads, 'download-csv', '.csv');
  assert.ok(csv.equals(batch(file, path.join(scratch, 'marked.csv'), marks)));

  // The data files, zipped once the run has ended: each the batch tool's.
  const dataDir = path.join(scratch, 'data');
  batch(file, path.join(scratch, 'unused.tsv'), marks, ['--plot-data', dataDir]);
  await page.waitForFunction(() => !document.querySelector('#download-data-files').disabled);
  const zip = path.join(scratch, 'data.zip');
  fs.writeFileSync(zip, await download(page, downloads, 'download-data-files', '.zip'));
  const unzipped = path.join(scratch, 'unzipped');
  execFileSync('unzip', ['-q', '-o', '-d', unzipped, zip]);
  const dataFiles = fs.readdirSync(dataDir).sort();
  assert.equal(dataFiles.length, 12);
  assert.deepEqual(fs.readdirSync(unzipped).sort(), dataFiles);
  for (const name of dataFiles) {
    assert.ok(fs.readFileSync(path.join(unzipped, name)).equals(fs.readFileSync(path.join(dataDir, name))), name);
  }

  const svgDir = path.join(scratch, 'svg');
  batch(file, path.join(scratch, 'unused.tsv'), marks, ['--diagrams', svgDir]);
  await page.click('#diagrams');
  for (const name of fs.readdirSync(svgDir)) {
    await page.select('#diagram-choice', name);
    const svg = await download(page, downloads, 'download-svg', '.svg');
    const expected = fs.readFileSync(path.join(svgDir, name));
    if (/^WOENFS\d+(atm|kb)\.svg$/.test(name)) {
      // The quadrilaterals' isotherms are found by iteration near the solvus crest, where
      // the last bit of the C library's exp and log (glibc natively, musl in the browser)
      // moves a few of their points, and their labels, by a fraction of a pixel. Everything
      // else is the same.
      const withoutIsotherms = (b) => b.toString()
        .replace(/<polyline [^>]*stroke="#b2182b"[^>]*\/>/g, '')
        .replace(/(<text class="isotherm-label") x="[^"]*" y="[^"]*"/g, '$1');
      assert.equal(withoutIsotherms(svg), withoutIsotherms(expected), `${name} differs`);
    } else {
      assert.ok(svg.equals(expected), `${name} differs`);
    }
  }
  assert.deepEqual(requests, []);
});

test('the XLSX download opens in LibreOffice with numbers as numbers', async () => {
  const file = path.join(published, 'cpx_kilauea2018_01.csv');
  const { page, downloads } = await openPage();
  await choose(page, file);
  await calculate(page);
  const xlsx = await download(page, downloads, 'download-xlsx', '.xlsx');
  batch(file, path.join(scratch, 'expected.xlsx'), defaultMarks);
  const target = path.join(scratch, 'page.xlsx');
  fs.writeFileSync(target, xlsx);
  const outDir = path.join(scratch, 'lo');
  execFileSync('soffice', ['--headless', '--convert-to', 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1', '--outdir', outDir, target],
    { stdio: 'ignore', env: { ...process.env, HOME: scratch } });
  // LibreOffice writes the cells' formatted values; the batch tool's TSV holds the same.
  const converted = fs.readdirSync(outDir).find((f) => f.endsWith('.csv'));
  assert.ok(converted, 'LibreOffice did not open the workbook');
  // Numbers as numbers, text as text (the sample's name), and the cells are the batch
  // tool's own.
  const sheetOf = (file) => execFileSync('unzip', ['-p', file, 'xl/worksheets/sheet1.xml']).toString();
  const sheet = sheetOf(target);
  assert.match(sheet, /<c r="[A-Z]+2"( s="\d+")?><v>-?[0-9.]+(E[-+]?\d+)?<\/v><\/c>/);
  assert.match(sheet, /<c r="B2" t="inlineStr"><is><t>Kilauea2018 [^<]*<\/t><\/is><\/c>/);
  assert.equal(sheet, sheetOf(path.join(scratch, 'expected.xlsx')));
});

test('a hostile file gives a message and the next file still calculates', async () => {
  const { page, downloads } = await openPage();
  const corpus = path.join(repo, 'fuzz/corpus/workbook');
  const hostile = path.join(scratch, 'hostile.xlsx');
  const seeds = fs.readdirSync(corpus);
  fs.writeFileSync(hostile, fs.readFileSync(path.join(corpus, seeds[0])));
  await choose(page, hostile);
  const message = await page.$eval('#status', (e) => e.textContent);
  assert.match(message, /hostile\.xlsx/);
  const garbage = path.join(scratch, 'garbage.xlsx');
  fs.writeFileSync(garbage, Buffer.concat([Buffer.from('PK\x03\x04'), Buffer.alloc(5000, 0xff)]));
  await choose(page, garbage);
  assert.match(await page.$eval('#status', (e) => e.textContent), /garbage\.xlsx/);
  const file = path.join(published, 'cpx_kilauea2018_01.csv');
  await choose(page, file);
  await calculate(page);
  const tsv = await download(page, downloads, 'download-tsv', '.tsv');
  assert.ok(tsv.equals(batch(file, path.join(scratch, 'after.tsv'), defaultMarks)));
});

test('Cancel stops a long run and the page calculates again', async () => {
  const { page, downloads } = await openPage();
  const csv = fs.readFileSync(path.join(published, 'cpx_kilauea2018_01.csv'), 'utf8').split('\n');
  const heading = csv[0];
  const rows = csv.slice(1).filter((l) => l.trim());
  const long = path.join(scratch, 'long.csv');
  const lines = [heading];
  while (lines.length < 200000) lines.push(...rows);
  fs.writeFileSync(long, lines.join('\n') + '\n');
  await choose(page, long);
  await page.click('#calculate');
  await page.waitForFunction(() => !document.querySelector('#cancel').disabled);
  // The first rows show while the run goes on, not yet to be downloaded.
  await page.waitForFunction(() => document.querySelectorAll('#results-table tbody tr').length > 0,
    { timeout: 120000 });
  assert.ok(!(await page.$eval('#cancel', (e) => e.disabled)), 'the run ended before its first rows showed');
  assert.ok(await page.$eval('#download-tsv', (e) => e.disabled));
  const firstSample = await page.$eval('#results-table tbody tr td.frozen', (e) => e.textContent);
  assert.equal(firstSample, rows[0].split(',')[0]);
  await page.click('#cancel');
  assert.match(await page.$eval('#status', (e) => e.textContent), /Cancelled/);
  assert.ok(await page.$eval('#cancel', (e) => e.disabled));
  // The page is as it was before the run: no results.
  assert.ok(await page.$eval('#results-panel', (e) => e.hidden));
  const file = path.join(published, 'cpx_kilauea2018_01.csv');
  await choose(page, file);
  await calculate(page);
  const tsv = await download(page, downloads, 'download-tsv', '.tsv');
  assert.ok(tsv.equals(batch(file, path.join(scratch, 'again.tsv'), defaultMarks)));
});

// The help guide's table of checks (code -> what a failure suggests) and its list of measured
// accuracies, as the page's help view holds them.
async function helpTables(page) {
  await page.waitForFunction(() => {
    const d = document.querySelector('#help-frame').contentDocument;
    return d && d.readyState === 'complete' && d.querySelector('li');
  });
  return page.evaluate(() => {
    const d = document.querySelector('#help-frame').contentDocument;
    const meanings = {};
    for (const tr of d.querySelectorAll('tr')) {
      const cells = tr.querySelectorAll('td');
      const code = cells.length ? cells[0].querySelector('code') : null;
      if (code) meanings[code.textContent] = cells[cells.length - 1].textContent;
    }
    const first = [...d.querySelectorAll('li')].find((li) => li.textContent.startsWith('TP08Eq32d-Cpx: '));
    const accuracy = [...first.parentElement.querySelectorAll('li')].map((li) => li.textContent);
    return { meanings, accuracy };
  });
}

// Scrolls the results table from its left edge to its right, a part of its width at a time,
// calling look() at each place once the table is drawn there.
async function acrossTable(page, look) {
  const { width, view } = await page.$eval('#results', (e) => ({ width: e.scrollWidth, view: e.clientWidth }));
  for (let x = 0; ; x += Math.floor(view / 2)) {
    await page.$eval('#results', (e, left) => { e.scrollLeft = left; }, Math.min(x, width - view));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await look();
    if (x >= width - view) break;
  }
}

test('rows that fail a check are tinted with the checks\' sentences; methods\' headings give their measured accuracy', async () => {
  const file = path.join(published, 'pairs_putirka2px_01.csv');
  const { page } = await openPage();
  await choose(page, file);
  await calculate(page);
  const { meanings, accuracy } = await helpTables(page);

  // Which rows failed is the batch tool's checks column.
  const lines = batch(file, path.join(scratch, 'checks.tsv'), defaultMarks).toString().split('\n');
  const names = lines[0].split('\t');
  const checksOf = new Map(lines.slice(1).filter((l) => l).map((l) => l.split('\t'))
    .map((f) => [f[0], f[names.indexOf('checks')]]));
  await page.waitForFunction(() => [...document.querySelectorAll('#results-table tr.failed')].every((tr) => tr.title));
  const shown = await page.$$eval('#results-table tbody tr', (rows) => rows.map((tr) =>
    ({ row: tr.cells[0].textContent, failed: tr.classList.contains('failed'), title: tr.title })));
  assert.ok(shown.some((r) => r.failed) && shown.some((r) => !r.failed), 'choose a table with rows of both kinds');
  for (const r of shown) {
    const codes = checksOf.get(r.row);
    assert.equal(r.failed, codes !== '', `row ${r.row}`);
    if (!r.failed) {
      assert.equal(r.title, '');
      continue;
    }
    // One sentence a code, in the field's order, each ending with what the failure suggests.
    const sentences = r.title.split('\n');
    assert.deepEqual(sentences.map((s) => s.split(': ')[0]), codes.split(';'), `row ${r.row}`);
    for (const s of sentences) {
      const code = s.split(': ')[0];
      // A check that flags many experiments says so in sentences of its own, ending in a stop.
      assert.ok(s.endsWith(`: ${meanings[code].replace(/\.$/, '')}.`), `row ${r.row}: ${s}`);
    }
  }

  // Headings: a method's gives the help guide's line for it; other columns none. Only the
  // columns in view are drawn, so the table is scrolled across to see them all.
  await page.select('#heading-mode', 'names');
  const titles = {};
  const drawn = [];
  await acrossTable(page, async () => {
    const ths = await page.$$eval('#results-table thead th[data-column]', (all) =>
      all.map((th) => ({ text: th.textContent, title: th.title, column: Number(th.dataset.column) })));
    drawn.push(ths.length);
    for (const th of ths) {
      assert.equal(th.text, names[th.column], `heading of column ${th.column}`);
      titles[th.text] = th.title;
    }
    // Each cell drawn is the batch tool's at its row and column.
    const cells = await page.$$eval('#results-table tbody tr', (rows) => rows.map((tr) =>
      [...tr.querySelectorAll('td[data-column]')].map((td) => [Number(td.dataset.column), td.textContent])));
    for (const drawnRow of cells) {
      const row = drawnRow.find(([c]) => c === 0)[1];
      const expected = lines.find((l) => l.startsWith(`${row}\t`)).split('\t');
      for (const [c, text] of drawnRow) assert.equal(text, expected[c], `row ${row}, ${names[c]}`);
    }
  });
  assert.equal(Object.keys(titles).length, names.length, 'every column is drawn when scrolled to');
  assert.ok(Math.max(...drawn) < names.length / 2, `${Math.max(...drawn)} of ${names.length} columns drawn at once`);
  const cases = [['TP08Eq32d_Cpx_C', 'TP08Eq32d-Cpx'], ['PM84_1_CpxOpx_kbar', 'PM84-1-Cpx-Opx'],
    ['TNG10_Ca_Opx_C', 'TNG10-Ca-in-Opx'], ['PN95_BS_Cpx_kbar', 'PN95-BS-Cpx'], ['SiO2_Cpx', null],
    ['checks', null], ['input_row', null]];
  for (const [column, label] of cases) {
    const line = label && accuracy.find((l) => l.startsWith(`${label}: `));
    assert.equal(titles[column], label ? `Measured: ${line}` : '', column);
  }
  const titled = Object.values(titles).filter((t) => t);
  assert.equal(titled.length, accuracy.length, 'one heading for every measured method');
  assert.deepEqual(titled.map((t) => t.replace(/^Measured: /, '')).sort(), [...accuracy].sort());
});

// Rows copied from a spreadsheet (tab-separated, CRLF lines as spreadsheets put them on the
// clipboard) and a file dropped on the page go the way a chosen file does: the batch tool's
// bytes for the same rows or file.
test('pasted rows and a dropped file give the batch tool\'s results', async () => {
  const csv = fs.readFileSync(path.join(published, 'cpx_kilauea2018_01.csv'), 'utf8').split('\n')
    .filter((l) => l.trim()).map((l) => l.split(','));
  const pastes = [
    ['tabs and CRLF', csv.map((f) => f.join('\t')).join('\r\n') + '\r\n'],
    ['decimal commas', csv.slice(0, 12)
      .map((f) => f.map((c) => c.replace(/^(-?\d+)\.(\d+)$/, '$1,$2')).join('\t')).join('\n')],
    // Without their heading row the rows cannot be read: the reader's own message.
    ['no heading row', csv.slice(1, 12).map((f) => f.join('\t')).join('\n'), /no heading row was found/],
  ];
  const { page, downloads, requests } = await openPage();
  for (const [what, text, refused] of pastes) {
    await page.evaluate(() => { document.querySelector('#status').textContent = ''; });
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    }, text);
    await page.waitForFunction(() => /\S/.test(document.querySelector('#status').textContent) &&
      !/^Reading/.test(document.querySelector('#status').textContent));
    // The results of the rows pasted before are gone with them.
    assert.ok(await page.$eval('#results-panel', (e) => e.hidden), what);
    if (refused) {
      assert.match(await page.$eval('#status', (e) => e.textContent), refused, what);
      assert.ok(await page.$eval('#calculate', (e) => e.disabled), what);
      continue;
    }
    const status = await calculate(page);
    const same = path.join(scratch, 'pasted.txt');
    fs.writeFileSync(same, text);
    const got = await download(page, downloads, 'download-tsv', '.tsv');
    assert.ok(got.equals(batch(same, path.join(scratch, 'pasted.tsv'), defaultMarks)), `${what}: ${status}`);
  }

  const dropped = path.join(published, 'pairs_lepr_wet_import100.xlsx');
  await page.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await page.evaluate((base64, name) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], name));
    const zone = document.querySelector('#drop-zone');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, fs.readFileSync(dropped).toString('base64'), path.basename(dropped));
  await page.waitForFunction(() => /Ready/.test(document.querySelector('#status').textContent));
  assert.equal(await page.$eval('#sheet-choice', (e) => e.hidden), false, 'the workbook\'s sheets are offered');
  await calculate(page);
  const got = await download(page, downloads, 'download-tsv', '.tsv');
  assert.ok(got.equals(batch(dropped, path.join(scratch, 'dropped.tsv'), defaultMarks)));
  assert.deepEqual(requests, []);
});
