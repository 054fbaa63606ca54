// The page's worker: holds the WebAssembly module (the batch tool's own run) and the user's
// file in the module's memory file system. Every calculation and file the page offers is
// made here by the C++ code; this file only passes names, bytes and messages.
/* global createKalvoren, fflate */
importScripts('kalvoren.js', 'fflate.js');

let kalvoren = null;
let input = null;         // the user's file in the module's file system
let inputLines = 0;       // lines of a text file, for the progress bar
let lastRun = null;       // the options of the last calculation
let linesWritten = 0;
let lastProgress = 0;
let firstRowsSent = false;
// The page shows the first rows as soon as the run has written them; the rest of the run
// (the remaining rows, the data files and the diagrams) goes on meanwhile.
const FIRST_ROWS = 60;

function lineStartsOf(bytes) {
  const starts = [];
  for (let i = 0, start = 0; i < bytes.length; i++) {
    if (bytes[i] === 10) { starts.push(start); start = i + 1; }
  }
  return starts;
}

const ready = createKalvoren({
  locateFile: (name) => name,
  print: () => {},
  printErr: () => {},
  onAbort: (what) => postMessage({ type: 'failed', message: String(what) }),
}).then((module) => {
  kalvoren = module;
  // Progress: the rows of the results file as the run writes them.
  const write = module.FS.write;
  module.FS.write = function (stream, buffer, offset, length, position, canOwn) {
    const written = write.call(this, stream, buffer, offset, length, position, canOwn);
    // The run writes the results under a temporary name, renamed when they are whole.
    if (/^\/out\/(results\.tsv$|\.results\.tsv\.saving-)/.test(stream.path)) {
      for (let i = offset; i < offset + length; i++) if (buffer[i] === 10) linesWritten++;
      const now = Date.now();
      if (now - lastProgress > 100) {
        lastProgress = now;
        postMessage({ type: 'progress', rows: linesWritten, total: inputLines });
      }
      if (!firstRowsSent && linesWritten > FIRST_ROWS) {
        firstRowsSent = true;
        const sofar = module.FS.readFile(stream.path);
        const starts = lineStartsOf(sofar);
        const tsv = sofar.slice(0, starts.length ? sofar.lastIndexOf(10) + 1 : 0);
        starts.push(tsv.length);
        const lineStarts = Uint32Array.from(starts);
        postMessage({ type: 'rows', tsv: tsv.buffer, lineStarts }, [tsv.buffer, lineStarts.buffer]);
      }
    }
    return written;
  };
  for (const dir of ['/in', '/out']) module.FS.mkdir(dir);
  return module;
});

function clearFolder(path) {
  const FS = kalvoren.FS;
  if (!FS.analyzePath(path).exists) return;
  for (const name of FS.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const full = `${path}/${name}`;
    if (FS.isDir(FS.stat(full).mode)) {
      clearFolder(full);
      FS.rmdir(full);
    } else {
      FS.unlink(full);
    }
  }
}

function run(output, options, withFiles) {
  clearFolder('/out');
  const args = [input, output, options.marks.join('\n'), withFiles ? '/out/data' : '',
    withFiles ? '/out/diagrams' : '', options.colourBy || '', options.sheet || '',
    options.headerRow || 0, 0];
  const status = kalvoren.ccall('kalvoren_run', 'number',
    ['string', 'string', 'string', 'string', 'string', 'string', 'string', 'number', 'number'], args);
  const messages = kalvoren.UTF8ToString(kalvoren.ccall('kalvoren_messages', 'number', [], []));
  return { status, messages };
}

function readFolder(path) {
  const FS = kalvoren.FS;
  const files = {};
  if (!FS.analyzePath(path).exists) return files;
  for (const name of FS.readdir(path).sort()) {
    if (name !== '.' && name !== '..') files[name] = FS.readFile(`${path}/${name}`);
  }
  return files;
}

const handlers = {
  async load({ name, bytes }) {
    await ready;
    clearFolder('/in');
    // The file keeps its name: the reader chooses by the extension, and messages name it.
    const safe = name.replace(/[/\\\0]/g, '_') || 'table.txt';
    input = `/in/${safe}`;
    kalvoren.FS.writeFile(input, new Uint8Array(bytes));
    inputLines = 0;
    if (!/\.(xlsx|xls|ods)$/i.test(safe)) {
      const data = new Uint8Array(bytes);
      for (let i = 0; i < data.length; i++) if (data[i] === 10) inputLines++;
    }
    handlers.describe({});
  },
  async describe({ sheet = '', headerRow = 0 }) {
    await ready;
    const json = kalvoren.UTF8ToString(kalvoren.ccall('kalvoren_describe', 'number',
      ['string', 'string', 'number'], [input, sheet, headerRow]));
    postMessage({ type: 'preview', preview: JSON.parse(json) });
  },
  async info() {
    await ready;
    const headings = JSON.parse(kalvoren.UTF8ToString(kalvoren.ccall('kalvoren_headings', 'number', [], [])));
    const diagrams = JSON.parse(kalvoren.UTF8ToString(kalvoren.ccall('kalvoren_diagram_names', 'number', [], [])));
    postMessage({ type: 'info', headings, diagrams });
  },
  async calculate(options) {
    await ready;
    lastRun = options;
    linesWritten = 0;
    firstRowsSent = false;
    const started = performance.now();
    const { status, messages } = run('/out/results.tsv', options, true);
    const elapsed = performance.now() - started;
    if (status !== 0) {
      postMessage({ type: 'calculated', status, messages });
      return;
    }
    const tsv = kalvoren.FS.readFile('/out/results.tsv');
    const diagrams = readFolder('/out/diagrams');
    const data = readFolder('/out/data');
    // The row index is made here, so the page never scans the whole table itself.
    const starts = lineStartsOf(tsv);
    starts.push(tsv.length);
    const lineStarts = Uint32Array.from(starts);
    // Everything goes over as bytes, handed on rather than copied: the page's own thread
    // decodes a diagram only when it is shown.
    const svg = {};
    for (const [name, bytes] of Object.entries(diagrams)) svg[name] = bytes.slice().buffer;
    postMessage({ type: 'calculated', status, messages, tsv: tsv.buffer, lineStarts, svg, elapsed },
      [tsv.buffer, lineStarts.buffer, ...Object.values(svg)]);
    // The data files' zip follows the results, which need not wait for it.
    const dataZip = fflate.zipSync(data, { level: 6, mtime: new Date(1980, 0, 1) });
    postMessage({ type: 'dataZip', dataZip: dataZip.buffer }, [dataZip.buffer]);
  },
  // The sentences of checks fields as the page meets them in the rows it shows.
  async sentences({ fields }) {
    await ready;
    const sentences = {};
    for (const codes of fields) {
      sentences[codes] = kalvoren.UTF8ToString(kalvoren.ccall('kalvoren_check_sentences', 'number',
        ['string'], [codes]));
    }
    postMessage({ type: 'sentences', sentences });
  },
  // The results shown again as CSV or XLSX: the same file and options (a worker started
  // after a Cancel has not run them itself).
  async download({ format, options }) {
    await ready;
    firstRowsSent = true;
    const output = `/out/results.${format}`;
    const { status, messages } = run(output, options || lastRun, false);
    if (status !== 0) {
      postMessage({ type: 'failed', message: messages });
      return;
    }
    const bytes = kalvoren.FS.readFile(output);
    postMessage({ type: 'file', format, bytes: bytes.buffer }, [bytes.buffer]);
  },
};

onmessage = (event) => {
  const message = event.data;
  Promise.resolve(handlers[message.type](message)).catch((error) => {
    postMessage({ type: 'failed', message: String(error && error.message ? error.message : error) });
  });
};
