// Takes the README's pictures of the page (headless chromium): the preview of a workbook,
// its results, and a diagram. Usage: node tools/screenshots.mjs SITE_DIR OUT_DIR
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
const repo = path.resolve(import.meta.dirname, '../..');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 900 });
await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
await page.waitForFunction(() => document.querySelector('#diagram-choice').options.length === 18);
const input = await page.$('#file-input');
await input.uploadFile(path.join(repo, 'tests/data/published/pairs_lepr_wet_import100.xlsx'));
await page.waitForFunction(() => /Ready/.test(document.querySelector('#status').textContent));
await page.screenshot({ path: path.join(out, 'web-preview.png') });
await page.click('#calculate');
await page.waitForFunction(() => document.querySelector('#cancel').disabled && !/^Calculating/.test(document.querySelector('#status').textContent));
await page.evaluate(() => document.querySelector('#results-panel').scrollIntoView());
await page.screenshot({ path: path.join(out, 'web-results.png') });
await page.click('#diagrams');
await page.select('#diagram-choice', 'WOENFS10kb.svg');
await page.screenshot({ path: path.join(out, 'web-diagram.png') });
await browser.close();
server.close();
