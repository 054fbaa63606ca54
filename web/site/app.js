// The page: its controls forward to the worker, which runs the program's C++ code, and
// show what comes back. No calculation, heading rule or number format is made here.
'use strict';

const $ = (id) => document.getElementById(id);
const ROW_HEIGHT = 22;
// Made with the page: the first number formatted loads the browser's locale data, a task
// of tens of milliseconds that would otherwise fall on a run's first progress.
const counted = new Intl.NumberFormat('en');

// The eleven option marks, grouped as in the desktop program's menus; the run marks
// "with total 4 cations", Droop's Fe3+ and Augite when nothing of their group is marked.
const OPTION_GROUPS = [
  ['Structural formulae', [
    ['fourCations', 'with total 4 cations', true],
    ['withoutFourCations', 'without total 4 cations', false]]],
  ['Ferric iron estimation', [
    ['fe3Droop', 'Fe3+ estimation from Droop (1987) (Maximum)', true],
    ['fe3Papike', 'Fe3+ estimation from Papike et al. (1974) (Minimum)', false],
    ['fe3Average', 'Fe3+ estimation (This study) (Average)', false]]],
  ['Graphical pyroxene thermometry', [
    ['lindsleyAugite', 'Clinopyroxene estimation for Augite (Lindsley 1983)', true],
    ['lindsleyPigeonite', 'Clinopyroxene estimation for Pigeonite (Lindsley 1983)', false],
    ['woEnFsFe2', '[Wo-En-Fs] end-members (%) (including Ca, Mg, Fe2+)', false],
    ['woEnFsFetotMn', '[Wo-En-Fs] end-members (%) (including Ca, Mg, Fetot+ Mn)', false],
    ['corFac', "Correction factor (-0.97) for Bertrand and Mercier's (1985/86) two-pyroxene geothermometer", false]]],
  ['Mg-Fe order-disorder', [
    ['useMgFeOrder', 'Use Mg-Fe order-disorder for molar fractions', false]]],
];

const state = {
  file: null,          // { name, bytes } as chosen, kept to start a new worker
  preview: null,
  headings: null,      // { names, grid, accuracy, checks }
  sentences: new Map(),  // checks field -> its sentences, as the worker gave them
  asked: new Set(),      // checks fields asked for and not yet answered
  diagrams: [],
  tsv: null, lineStarts: null, svg: {}, dataZip: null,
  rows: 0,
  running: false,
  partial: null,       // while the first rows of a run are shown: the results shown before it
};
let worker = null;

function setStatus(text, error = false) {
  $('status').textContent = text;
  $('status').classList.toggle('error', error);
}

function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (event) => received(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    workerStopped(`The calculation stopped: ${event.message || 'the browser ended it'}. The page goes on working; try a smaller table.`);
  };
  state.asked.clear();  // what the stopped worker was asked is asked again
  worker.postMessage({ type: 'info' });
  if (state.file) worker.postMessage({ type: 'load', name: state.file.name, bytes: state.file.bytes.slice(0) });
}

function workerStopped(message) {
  worker.terminate();
  runFinished();
  restoreShown();
  setStatus(message, true);
  startWorker();
}

function received(m) {
  switch (m.type) {
    case 'info':
      state.headings = m.headings;
      state.diagrams = m.diagrams;
      fillDiagramChoices();
      break;
    case 'sentences':
      for (const [codes, text] of Object.entries(m.sentences)) {
        state.sentences.set(codes, text);
        state.asked.delete(codes);
      }
      if (state.tsv) drawTable(false);
      break;
    case 'preview':
      showPreview(m.preview);
      break;
    case 'progress':
      $('progress').max = m.total > 0 ? m.total : 1;
      if (m.total > 0) $('progress').value = m.rows; else $('progress').removeAttribute('value');
      $('progress-text').textContent = `${counted.format(m.rows)} rows`;
      break;
    case 'rows':
      if (state.running) showFirstRows(m);
      break;
    case 'calculated':
      runFinished();
      showResults(m);
      break;
    case 'dataZip':
      state.dataZip = m.dataZip;
      $('download-data-files').disabled = false;
      break;
    case 'file':
      save(new Blob([m.bytes]), `${baseName()}.${m.format}`);
      break;
    case 'failed':
      if (state.running) workerStopped(`The calculation stopped: ${m.message}`);
      else setStatus(m.message, true);
      break;
    default:
      break;
  }
}

function baseName() {
  return state.file ? state.file.name.replace(/\.[^.]*$/, '') + '-results' : 'results';
}

function save(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// ---- choosing a file

function useFile(name, bytes) {
  state.file = { name, bytes };
  clearResults();  // they belong to the file before; its downloads would run on this one
  $('preview').hidden = true;
  $('calculate').disabled = true;
  setStatus(`Reading ${name} ...`);
  worker.postMessage({ type: 'load', name, bytes: bytes.slice(0) });
}

function clearResults() {
  Object.assign(state, { tsv: null, lineStarts: null, rows: 0, svg: {}, dataZip: null, partial: null,
    shownOptions: null });
  $('results-panel').hidden = true;
  $('diagrams-empty').hidden = false;
  $('diagram').replaceChildren();
}

async function chooseFile(file) {
  if (file) useFile(file.name, await file.arrayBuffer());
}

function showPreview(p) {
  state.preview = p;
  $('preview').hidden = false;
  $('calculate').disabled = !p.ok;
  $('preview-where').textContent = p.ok ? `The analyses: ${p.where}.` : '';
  if (!p.ok) setStatus(p.error, true); else setStatus('Ready to calculate.');
  const sheet = $('sheet');
  sheet.replaceChildren(...(p.sheets || []).map((name, i) => new Option(name, String(i + 1), false, i === p.sheet)));
  $('sheet-choice').hidden = !p.workbook;
  $('heading-row').value = p.headingRow > 0 ? p.headingRow : '';
  const used = [], unused = [];
  for (const c of p.columns || []) {
    if (c.used) used.push(`${c.heading}: ${c.meaning}`);
    else if (!c.silent) unused.push(`${c.heading}: ${c.reason || c.meaning}`);
  }
  $('columns-used').replaceChildren(...used.map((t) => listItem(t)));
  $('columns-unused').replaceChildren(...unused.map((t) => listItem(t)));
  const notes = [...(p.notes || [])];
  if (p.decimalCommaCells > 0) notes.push(`${p.decimalCommaCells} cells of the first rows are written with a decimal comma and read as numbers ("51,98" as 51.98).`);
  $('preview-notes').replaceChildren(...notes.map((t) => listItem(t)));
  $('preview-cells').textContent = (p.cells || []).length
    ? 'Cells that are not plain numbers: ' + p.cells.slice(0, 20).map((c) => `row ${c.row}, ${c.heading}: "${c.text}"`).join('; ')
    : '';
}

function listItem(text) {
  const li = document.createElement('li');
  li.textContent = text;
  return li;
}

// ---- the options and the run

function buildOptions() {
  const groups = OPTION_GROUPS.map(([caption, marks]) => {
    const set = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = caption;
    set.append(legend);
    for (const [name, text, marked] of marks) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = `mark-${name}`;
      box.dataset.mark = name;
      box.checked = marked;
      label.append(box, ' ', text);
      set.append(label);
    }
    return set;
  });
  $('option-groups').replaceChildren(...groups);
}

function runOptions() {
  return {
    marks: [...document.querySelectorAll('[data-mark]')].filter((b) => b.checked).map((b) => b.dataset.mark),
    sheet: state.preview && state.preview.workbook ? $('sheet').value : '',
    headerRow: Number($('heading-row').value) || 0,
    colourBy: $('colour-by').value,
  };
}

function calculate() {
  state.running = true;
  $('calculate').disabled = true;
  $('cancel').disabled = false;
  $('progress').value = 0;
  $('progress-text').textContent = '';
  setStatus('Calculating ...');
  state.runOptions = runOptions();
  worker.postMessage({ type: 'calculate', ...state.runOptions });
}

function runFinished() {
  state.running = false;
  $('cancel').disabled = true;
  $('calculate').disabled = !(state.preview && state.preview.ok);
}

function cancel() {
  if (!state.running) return;
  worker.terminate();
  runFinished();
  restoreShown();
  setStatus('Cancelled: nothing was calculated.');
  startWorker();
}

// The first rows of a run, while it goes on: shown, but not yet downloadable.
function showFirstRows(m) {
  if (!state.partial) {
    state.partial = { tsv: state.tsv, lineStarts: state.lineStarts, rows: state.rows,
      hidden: $('results-panel').hidden };
  }
  state.tsv = new Uint8Array(m.tsv);
  state.lineStarts = m.lineStarts;
  state.rows = Math.max(0, m.lineStarts.length - 2);
  setDownloads(false);
  $('results-panel').hidden = false;
  drawTable(true);
}

// A run that ends without results leaves the table as it was before it.
function restoreShown() {
  if (!state.partial) return;
  const before = state.partial;
  state.partial = null;
  state.tsv = before.tsv;
  state.lineStarts = before.lineStarts;
  state.rows = before.rows;
  $('results-panel').hidden = before.hidden;
  setDownloads(true);
  if (state.tsv) drawTable(true);
}

function setDownloads(enabled) {
  for (const button of document.querySelectorAll('.downloads button')) button.disabled = !enabled;
}

function showResults(m) {
  const messages = m.messages.replace(/^kalvoren-calc: /gm, '');
  if (m.status !== 0) {
    restoreShown();
    setStatus(messages, true);
    return;
  }
  const shownFirst = state.partial !== null;
  state.partial = null;
  setDownloads(true);
  state.dataZip = null;
  $('download-data-files').disabled = true;  // until the worker has zipped them
  setStatus(messages);
  state.shownOptions = state.runOptions;  // the downloads are made with the options shown
  state.tsv = new Uint8Array(m.tsv);
  state.lineStarts = m.lineStarts;
  state.svg = m.svg;
  state.rows = Math.max(0, m.lineStarts.length - 2);  // the heading line and the end mark
  $('progress').max = 1;
  $('progress').value = 1;
  $('progress-text').textContent = `${counted.format(state.rows)} rows in ${(m.elapsed / 1000).toFixed(2)} s`;
  $('results-panel').hidden = false;
  $('diagrams-empty').hidden = true;
  fillColourChoices();
  drawTable(!shownFirst);  // where the first rows were shown, the view stays where it is
  showDiagram();
}

// ---- the results table: only the rows and the columns in view are made

const decoder = new TextDecoder();
function line(i) {
  return decoder.decode(state.tsv.subarray(state.lineStarts[i], state.lineStarts[i + 1] - 1)).split('\t');
}

function headings() {
  const names = line(0);
  if ($('heading-mode').value === 'names' || !state.headings) return names;
  // The results screen's headings, beside the row number the names put first.
  return [names[0], ...state.headings.grid.slice(0, names.length - 1)];
}

// The columns' widths are fixed before drawing, from the headings and the widest cells of
// rows spread over the table, so that a column can be left out without moving the others.
// The rows are read a few at a time, a task each, so that a large table's arrival is not
// one long task: the first few before the first drawing, the others after it, the table
// drawn again if a column had to widen.
const layout = { sample: 1, widths: [], lefts: [0], total: 0, longest: [], of: null, headingMode: '', generation: 0 };
const MEASURED_ROWS = 400;
const MEASURED_AT_ONCE = 50;
let measure = null;
function textWidth(text) {
  if (!measure) {
    measure = document.createElement('canvas').getContext('2d');
    const style = getComputedStyle($('results'));
    measure.font = `bold ${style.fontSize} ${style.fontFamily}`;  // headings are bold: the wider
    measure.padding = 0.8 * parseFloat(style.fontSize) + 6;
  }
  return measure.measureText(text).width;
}

function setWidths() {
  const widths = layout.longest.map((text) => Math.ceil(textWidth(text || '') + measure.padding));
  const changed = widths.length !== layout.widths.length || widths.some((w, i) => w !== layout.widths[i]);
  layout.widths = widths;
  layout.lefts = [0];
  for (const w of widths) layout.lefts.push(layout.lefts[layout.lefts.length - 1] + w);
  layout.total = layout.lefts[layout.lefts.length - 1];
  return changed;
}

// keep: the table is the one shown before with more rows (a run's end after its first rows):
// the widths found so far stand, and the table is drawn at once.
function measureColumns(keep) {
  const names = line(0);
  const mode = $('heading-mode').value;
  const same = keep && layout.headingMode === mode && layout.longest.length === names.length;
  layout.sample = Math.max(0, names.findIndex((h) => /sample/i.test(h)));
  if (!same) layout.longest = headings().slice();
  layout.of = state.tsv;
  layout.headingMode = mode;
  const generation = ++layout.generation;
  const step = Math.max(1, state.rows / MEASURED_ROWS);
  let k = 0;
  const some = () => {
    const longest = layout.longest;
    for (const end = k + MEASURED_AT_ONCE; k < end && k * step < state.rows; k++) {
      const cells = line(Math.floor(k * step) + 1);
      for (let c = 0; c < cells.length; c++) if (cells[c].length > (longest[c] || '').length) longest[c] = cells[c];
    }
    return k * step < state.rows;
  };
  const rest = () => {
    if (generation !== layout.generation || layout.of !== state.tsv) return;  // another table, or the other headings
    if (some()) setTimeout(rest, 0);
    else if (setWidths()) drawSoon();
  };
  if (!same) some();
  setWidths();
  setTimeout(rest, 0);
}

// The column that holds x: the last whose left edge is at or before it.
function columnAt(x) {
  let lo = 0, hi = layout.widths.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (layout.lefts[mid] <= x) lo = mid; else hi = mid - 1;
  }
  return lo;
}

// What a row is made of: the row number and the frozen Sample column always, the columns
// in view (and a few beside them), and between them empty cells as wide as what they stand for.
function drawnPieces(box) {
  const n = layout.widths.length;
  const from = Math.max(0, columnAt(box.scrollLeft) - 2);
  const to = Math.min(n, columnAt(box.scrollLeft + box.clientWidth) + 3);
  const columns = new Set([0, layout.sample]);
  for (let c = from; c < to; c++) columns.add(c);
  const pieces = [];
  let next = 0;
  for (const c of [...columns].filter((c) => c < n).sort((a, b) => a - b)) {
    if (c > next) pieces.push({ gap: layout.lefts[c] - layout.lefts[next] });
    pieces.push({ column: c });
    next = c + 1;
  }
  if (next < n) pieces.push({ gap: layout.total - layout.lefts[next] });
  return pieces;
}

function drawTable(fresh) {
  const box = $('results');
  const table = $('results-table');
  if (fresh) {
    box.scrollTop = 0;
    box.scrollLeft = 0;
  }
  // The widths are measured again when a run's rows come or end, and when the headings change.
  const shownHeadings = headings();
  if (fresh || layout.of !== state.tsv || layout.headingMode !== $('heading-mode').value) measureColumns(!fresh);
  $('results-spacer').style.height = `${(state.rows + 1) * ROW_HEIGHT}px`;
  $('results-spacer').style.width = `${layout.total}px`;
  const first = Math.max(0, Math.floor(box.scrollTop / ROW_HEIGHT) - 5);
  const count = Math.ceil(box.clientHeight / ROW_HEIGHT) + 10;
  const last = Math.min(state.rows, first + count);
  const pieces = drawnPieces(box);
  const columns = document.createElement('colgroup');
  for (const p of pieces) {
    const col = document.createElement('col');
    col.style.width = `${p.gap !== undefined ? p.gap : layout.widths[p.column]}px`;
    columns.append(col);
  }
  const head = document.createElement('thead');
  const headRow = row(shownHeadings, 'th', pieces);
  // A method's heading gives its measured accuracy.
  const accuracy = state.headings ? state.headings.accuracy : [];
  for (const th of headRow.childNodes) {
    const i = Number(th.dataset.column);
    if (th.dataset.column !== undefined && accuracy[i]) th.title = accuracy[i];
  }
  head.append(headRow);
  const body = document.createElement('tbody');
  const unknown = new Set();
  for (let i = first; i < last; i++) {
    const cells = line(i + 1);
    const tr = row(cells, 'td', pieces);
    // A row that failed a check is tinted, and gives the checks' sentences on hover.
    const codes = state.headings ? cells[state.headings.checks] : '';
    if (codes) {
      tr.classList.add('failed');
      if (state.sentences.has(codes)) tr.title = state.sentences.get(codes);
      else if (!state.asked.has(codes)) unknown.add(codes);
    }
    body.append(tr);
  }
  table.style.width = `${layout.total}px`;
  table.replaceChildren(columns, head, body);
  table.style.transform = `translateY(${first * ROW_HEIGHT}px)`;
  if (unknown.size) {
    for (const codes of unknown) state.asked.add(codes);
    worker.postMessage({ type: 'sentences', fields: [...unknown] });
  }
}

function row(cells, tag, pieces) {
  const tr = document.createElement('tr');
  for (const p of pieces) {
    const cell = document.createElement(tag);
    if (p.gap !== undefined) {
      cell.className = 'gap';
    } else {
      cell.textContent = cells[p.column] === undefined ? '' : cells[p.column];
      cell.dataset.column = String(p.column);
      if (p.column === layout.sample) cell.className = 'frozen';
    }
    tr.append(cell);
  }
  return tr;
}

// One drawing a frame, however many scroll events come in it.
let drawPending = false;
function drawSoon() {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => {
    drawPending = false;
    if (state.tsv) drawTable(false);
  });
}

// ---- diagrams

function fillDiagramChoices() {
  $('diagram-choice').replaceChildren(...state.diagrams.map((d) => new Option(`${d.menu}: ${d.caption}`, d.file)));
}

function fillColourChoices() {
  const select = $('colour-by');
  if (select.options.length > 1) return;
  for (const name of line(0).slice(1)) select.append(new Option(name, name));
}

function svgText(name) {
  return state.svg[name] ? decoder.decode(state.svg[name]) : '';
}

// Drawn only while the Diagrams view is open: a diagram of 100,000 points is a large
// drawing, and the results should not wait for it.
function showDiagram() {
  if ($('diagrams-view').hidden) return;
  const svg = svgText($('diagram-choice').value);
  $('diagram').innerHTML = svg || '<p>This diagram has no points for the table.</p>';
}

function downloadPng() {
  const name = $('diagram-choice').value;
  const svg = svgText(name);
  if (!svg) return;
  const image = new Image();
  image.onload = () => {
    const scale = 300 / 96;  // the drawing's unit is the CSS pixel, 96 to the inch
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(image.width * scale);
    canvas.height = Math.round(image.height * scale);
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.drawImage(image, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => save(blob, name.replace(/\.svg$/, '.png')), 'image/png');
  };
  image.src = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
}

// ---- wiring

function wire() {
  buildOptions();
  textWidth('');  // the measuring font, taken while the page is small
  $('file-input').addEventListener('change', (e) => chooseFile(e.target.files[0]));
  const zone = document.body;
  zone.addEventListener('dragover', (e) => { e.preventDefault(); $('drop-zone').classList.add('over'); });
  zone.addEventListener('dragleave', () => $('drop-zone').classList.remove('over'));
  zone.addEventListener('drop', (e) => {
    e.preventDefault();
    $('drop-zone').classList.remove('over');
    chooseFile(e.dataTransfer.files[0]);
  });
  document.addEventListener('paste', (e) => {
    if (e.target instanceof HTMLInputElement) return;
    const text = e.clipboardData.getData('text/plain');
    if (text) useFile('pasted.txt', new TextEncoder().encode(text).buffer);
  });
  $('sheet').addEventListener('change', () => worker.postMessage({ type: 'describe', sheet: $('sheet').value }));
  $('heading-row').addEventListener('change', () => worker.postMessage({ type: 'describe',
    sheet: state.preview && state.preview.workbook ? $('sheet').value : '', headerRow: Number($('heading-row').value) || 0 }));
  $('calculate').addEventListener('click', calculate);
  $('cancel').addEventListener('click', cancel);
  $('results').addEventListener('scroll', drawSoon);
  $('heading-mode').addEventListener('change', () => { if (state.tsv) drawTable(false); });
  $('download-tsv').addEventListener('click', () => save(new Blob([state.tsv]), `${baseName()}.tsv`));
  $('download-csv').addEventListener('click', () => worker.postMessage({ type: 'download', format: 'csv', options: state.shownOptions }));
  $('download-xlsx').addEventListener('click', () => worker.postMessage({ type: 'download', format: 'xlsx', options: state.shownOptions }));
  $('download-data-files').addEventListener('click', () => save(new Blob([state.dataZip]), `${baseName()}-data-files.zip`));
  $('diagram-choice').addEventListener('change', showDiagram);
  $('colour-by').addEventListener('change', () => { if (state.tsv) calculate(); });
  $('download-svg').addEventListener('click', () => {
    const name = $('diagram-choice').value;
    if (state.svg[name]) save(new Blob([state.svg[name]], { type: 'image/svg+xml' }), name);
  });
  $('download-png').addEventListener('click', downloadPng);
  for (const button of document.querySelectorAll('nav button')) {
    button.addEventListener('click', () => {
      for (const b of document.querySelectorAll('nav button')) b.classList.toggle('current', b === button);
      for (const v of document.querySelectorAll('.view')) v.hidden = v.id !== button.dataset.view;
      if (button.dataset.view === 'diagrams-view' && state.tsv) showDiagram();
    });
  }
  startWorker();
}

wire();
