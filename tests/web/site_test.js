// The web build in a real browser: the site served on 127.0.0.1, headless
// Chromium driven through puppeteer-core, the canvas's pixels held against
// the headless host's snapshots of the same seed and date.
//   node site_test.js --site build-web/site --binary build/yulemere [--only TEXT]
// (--only runs the cases whose names hold TEXT).
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {launchBrowser, serve} = require('./browser');

function option(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`${name} is missing`);
  return path.resolve(process.argv[at + 1]);
}
const site = option('--site');
const kServiceWorkerScript = path.join(__dirname, '../../cmake/ServiceWorker.cmake');
const kServiceWorkerTemplate = path.join(__dirname, '../../hosts/web/service_worker.js');
const binary = option('--binary');
const only = process.argv.includes('--only') ?
  process.argv[process.argv.indexOf('--only') + 1] : '';

// Every run sees the same tree: a still camera, fixed lights, one seed and date.
const kScene = ['-A0', '-U0', '-C0', '--seed=1', '--date=2025-12-24'];
const kWidth = 640;
const kTimeoutMs = 30000;
// How many frames a command's panel stays.
const kPanelFrames = 30;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Removed at the end, but for a canvas kept to show a failure.
const temporaries = [];
function temporaryDirectory() {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'yulemere-web-'));
  temporaries.push(directory);
  return directory;
}

// --- the headless host's pictures ------------------------------------------

// A headless run in a directory of its own (the settings file lives beside
// the program); later runs in the same directory read what it saved.
class HeadlessProgram {
  constructor() {
    this.directory = temporaryDirectory();
    this.program = path.join(this.directory, 'yulemere');
    fs.copyFileSync(binary, this.program);
    fs.chmodSync(this.program, 0o755);
    // The videos' encoder, a module the program loads from beside it.
    const videoModule = path.join(path.dirname(binary), 'yulemere-video.so');
    if (fs.existsSync(videoModule)) {
      fs.copyFileSync(videoModule, path.join(this.directory, 'yulemere-video.so'));
    }
  }

  // The page shown at moment (a frame, or @ms) as RGB bytes, 640 x lines.
  snapshot(args, moment, lastFrame) {
    const file = path.join(this.directory, 'shot.png');
    execFileSync(this.program, ['--headless', ...args, `--snapshot=${moment}:${file}`,
      `--frames=${lastFrame}`], {cwd: this.directory});
    return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 24});
  }

  run(args) {
    execFileSync(this.program, ['--headless', ...args], {cwd: this.directory});
  }
}

// The page shown at frame moment of a first run with args and keys (as
// --keys takes them, or none).
function firstRunSnapshot(args, keys, moment) {
  return new HeadlessProgram().snapshot(keys ? [...args, `--keys=${keys}`] : args, moment,
      moment + 1);
}

// --- comparing pictures ----------------------------------------------------

const colour = (r, g, b) => (r << 16) | (g << 8) | b;
const kBranch = colour(0, 170, 0);
const kTrunk = colour(170, 85, 0);
const kLabel = colour(0, 170, 170);  // the status panel's names

// Of the reference's pixels inside area whose colour is one of colours (all
// but black when colours is null): the share the canvas has in the same colour.
function agreement(canvas, reference, area, colours) {
  if (canvas.height * kWidth * 3 !== reference.length) return 0;
  let counted = 0;
  let same = 0;
  for (let y = area.top; y < area.bottom; y++) {
    for (let x = 0; x < kWidth; x++) {
      const i = y * kWidth + x;
      const wanted = colour(reference[i * 3], reference[i * 3 + 1], reference[i * 3 + 2]);
      if (colours ? !colours.includes(wanted) : wanted === 0) continue;
      counted++;
      const d = canvas.rgba;
      if (colour(d[i * 4], d[i * 4 + 1], d[i * 4 + 2]) === wanted) same++;
    }
  }
  assert.ok(counted > 0, 'the reference shows nothing to compare');
  return same / counted;
}

// The same, run in the page on the canvas itself.
function agreementInPage(referenceBase64, area, colours, wanted) {
  const cache = window.yulemereReferences || (window.yulemereReferences = new Map());
  let reference = cache.get(referenceBase64);
  if (!reference) {
    reference = Uint8Array.from(atob(referenceBase64), (c) => c.charCodeAt(0));
    cache.set(referenceBase64, reference);
  }
  const canvas = document.getElementById('screen');
  if (canvas.height * 640 * 3 !== reference.length) return false;
  const shown = canvas.getContext('2d').getImageData(0, area.top, 640, area.bottom - area.top).data;
  let counted = 0, same = 0;
  for (let i = area.top * 640, j = 0; i < area.bottom * 640; i++, j += 4) {
    const value = reference[i * 3] << 16 | reference[i * 3 + 1] << 8 | reference[i * 3 + 2];
    if (colours ? !colours.includes(value) : value === 0) continue;
    counted++;
    if ((shown[j] << 16 | shown[j + 1] << 8 | shown[j + 2]) === value) same++;
  }
  return counted > 0 && same / counted >= wanted;
}

const whole = (lines) => ({top: 0, bottom: lines});
// The tree is drawn after the snow, so no flake hides it: only a blinking
// bulb may cover a branch.
const treeAgreement = (canvas, reference) =>
  agreement(canvas, reference, whole(350), [kBranch, kTrunk]);

// --- the browser -----------------------------------------------------------

// A page of its own storage, that fails the case on any console error.
class SitePage {
  // before: run in the page before its own scripts; device: what
  // page.emulate takes (a 1280 x 960 desktop when not given).
  // beside: another SitePage whose storage this one shares, as a second tab.
  // downloads: the folder the page's downloads go to.
  static async open(browser, origin, args, {before, device, beside, downloads} = {}) {
    const context = beside ? beside.context : await browser.createBrowserContext(
        downloads ? {downloadBehavior: {policy: 'allow', downloadPath: downloads}} : {});
    const page = await context.newPage();
    if (before) await page.evaluateOnNewDocument(before);
    const sitePage = new SitePage(context, page, origin);
    sitePage.ownContext = !beside;
    page.on('console', (m) => {
      if (m.type() === 'error') sitePage.errors.push(m.text());
    });
    page.on('pageerror', (e) => sitePage.errors.push(e.message));
    await page.emulate(device ||
        {viewport: {width: 1280, height: 960}, userAgent: await browser.userAgent()});
    await sitePage.load(args);
    return sitePage;
  }

  constructor(context, page, origin) {
    this.context = context;
    this.page = page;
    this.origin = origin;
    this.errors = [];
  }

  async load(args) {
    const query = args.map(encodeURIComponent).join('&');
    await this.page.goto(`${this.origin}/index.html?${query}`);
    await this.page.focus('#screen');
  }

  async reload() {
    await this.page.reload();
    await this.page.focus('#screen');
  }

  // The canvas as RGBA bytes.
  async canvas() {
    const shown = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return {height: canvas.height, data: btoa(text)};
    });
    return {height: shown.height, rgba: Buffer.from(shown.data, 'base64')};
  }

  async until(what, test) {
    const deadline = Date.now() + kTimeoutMs;
    let last;
    while (Date.now() < deadline) {
      last = await test(await this.canvas());
      if (last === true) return;
      await sleep(100);
    }
    assert.fail(`${what}: not seen in ${kTimeoutMs} ms (last: ${last})`);
  }

  // Waits until the canvas agrees with the reference (RGB bytes, 640 wide)
  // in share of its pixels inside area of the given colours (all but black
  // when colours is null); the check runs in the page at each animation frame.
  async untilAgreeing(what, reference, area, colours, wanted) {
    try {
      await this.page.waitForFunction(agreementInPage, {polling: 'raf', timeout: kTimeoutMs},
          reference.toString('base64'), area, colours, wanted);
    } catch (error) {
      const share = agreement(await this.canvas(), reference, area, colours);
      const shown = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'yulemere-web-')),
          'canvas.png');
      const url = await this.page.$eval('#screen', (canvas) => canvas.toDataURL('image/png'));
      fs.writeFileSync(shown, Buffer.from(url.split(',')[1], 'base64'));
      assert.fail(`${what}: not seen in ${kTimeoutMs} ms (share at the end ${share}; ` +
          `the canvas is in ${shown})`);
    }
  }

  async untilTree(reference, what = 'the tree') {
    await this.untilAgreeing(what, reference, whole(350), [kBranch, kTrunk], 0.97);
  }

  // The program shows its frames (before, keys would find no one listening).
  async untilRunning() {
    await this.page.waitForFunction(() => window.Module && Module.yulemereStats &&
        Module.yulemereStats.frames > 0, {timeout: kTimeoutMs});
  }

  // One key a frame: the rest of the type-ahead is dropped. The key is
  // taken once the program has shown two frames since (on a loaded machine
  // that can take longer than the pause), or when the run has ended.
  async press(key) {
    await this.keyTaken(() => this.page.keyboard.press(key));
  }

  // Types a key with typing, then waits until the program has taken it.
  async keyTaken(typing) {
    const frames = () => window.Module && Module.yulemereStats ?
      Module.yulemereStats.frames : 0;
    const before = await this.page.evaluate(frames);
    await typing();
    await sleep(150);
    await this.page.waitForFunction((before) =>
      !(window.Module && Module.yulemereStats) || Module.yulemereStats.frames >= before + 2 ||
        document.getElementById('ended').style.display === 'block',
    {timeout: 5000}, before).catch(() => {});
  }

  // A panel's running out empties the keyboard buffer, so a key typed in
  // that frame is lost: waits until a panel shown by now has run out.
  async untilPanelRunOut() {
    const now = await this.page.evaluate(() => Module.yulemereStats.frames);
    await this.page.waitForFunction((end) => Module.yulemereStats.frames > end,
        {timeout: kTimeoutMs}, now + kPanelFrames);
  }

  async endedLine() {
    await this.page.waitForFunction(
        () => document.getElementById('ended').style.display === 'block', {timeout: kTimeoutMs});
    // The run's last save, asked for before the line shows, goes under the
    // lock the site's pages share: stored once no page holds or waits for it.
    await this.page.waitForFunction(async () => {
      if (!navigator.locks) return true;
      const locks = await navigator.locks.query();
      return locks.held.length === 0 && locks.pending.length === 0;
    }, {timeout: kTimeoutMs});
    return this.page.$eval('#ended', (line) => line.textContent);
  }

  async storedSettings() {
    return this.page.evaluate(() => {
      const files = JSON.parse(localStorage.getItem('yulemere:/yulemere') || '{}');
      return files['yulmr.INI'] || '';
    });
  }

  // The stored settings file once it matches pattern: a save under the
  // lock the site's pages share lands a moment after what asked for it.
  async untilStored(pattern) {
    const deadline = Date.now() + kTimeoutMs;
    let stored = await this.storedSettings();
    while (!pattern.test(stored) && Date.now() < deadline) {
      await sleep(50);
      stored = await this.storedSettings();
    }
    return stored;
  }

  // The lines at the top of the page.
  async notices() {
    return this.page.$$eval('#notices li', (lines) => lines.map((line) => line.textContent));
  }

  async close() {
    if (this.ownContext) await this.context.close();
    else await this.page.close();
    assert.deepEqual(this.errors, [], 'errors on the console');
  }
}

// --- the settings' form ------------------------------------------------------

// The settings XScreenSaver's pane offers, as the build wrote them from the
// program's settings table beside the program: the form must offer the same.
function paneSettings() {
  const description = fs.readFileSync(path.join(path.dirname(binary), 'yulemere.xml'), 'utf8');
  const settings = [];
  for (const [, kind, attributes] of description.matchAll(/<(number|boolean)\s([^>]*)\/>/g)) {
    const attribute = (name) => (attributes.match(new RegExp(`\\b${name}="([^"]*)"`)) || [])[1];
    if (attribute('id') === 'fps') continue;
    settings.push(kind === 'number' ?
      {name: attribute('id'), label: attribute('_label'), type: 'range', min: attribute('low'),
        max: attribute('high'), value: attribute('default')} :
      {name: attribute('id'), label: attribute('_label'), type: 'checkbox',
        checked: attribute('arg-unset') !== undefined});
  }
  return settings;
}

// The form's controls as the page shows them.
function formControls(page) {
  return page.page.$$eval('#settings input', (inputs) => inputs.map((input) => {
    const label = document.querySelector(`label[for="${input.id}"]`).textContent;
    return input.type === 'range' ?
      {name: input.name, label, type: input.type, min: input.min, max: input.max,
        value: input.value} :
      {name: input.name, label, type: input.type, checked: input.checked};
  }));
}

const formOpen = (page) => page.page.$eval('#settings', (form) => form.open);

// --- the cases -------------------------------------------------------------

// The console's lines of a run of the page with that query, to its end.
async function consoleOfRun(browser, origin, query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const printed = [];
  page.on('console', (m) => printed.push(m.text()));
  await page.goto(`${origin}/index.html?${query}`);
  await page.waitForFunction(
      () => document.getElementById('ended').style.display === 'block', {timeout: kTimeoutMs});
  await context.close();
  return printed;
}

const cases = {
  async 'the site is the page, the module, its icons and manifest, under 1.5 MB'() {
    const names = fs.readdirSync(site).sort();
    assert.deepEqual(names, ['icon-180.png', 'icon-192.png', 'icon-32.png', 'icon-512.png',
      'index.html', 'manifest.webmanifest', 'service-worker.js', 'yulemere.js', 'yulemere.svg',
      'yulemere.wasm']);
    const bytes = names.reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
    assert.ok(bytes < 1.5 * 1024 * 1024, `${bytes} bytes`);
  },

  async 'the manifest: a name, icons of their sizes; installable, with a favicon'(browser, origin) {
    const text = await (await fetch(`${origin}/manifest.webmanifest`)).text();
    const manifest = JSON.parse(text);
    assert.equal(manifest.name, 'Yulemere');
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    const sizes = [];
    for (const icon of manifest.icons) {
      const bytes = Buffer.from(await (await fetch(`${origin}/${icon.src}`)).arrayBuffer());
      if (icon.type === 'image/png') {
        // The PNG header's width and height.
        assert.equal(icon.sizes, `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.src);
        sizes.push(icon.sizes);
      } else {
        assert.match(bytes.toString(), /<svg[^>]*viewBox=/, icon.src);
      }
    }
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));

    const page = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    await page.untilRunning();
    await page.page.evaluate(() => navigator.serviceWorker.ready);
    const client = await page.page.createCDPSession();
    const found = await client.send('Page.getAppManifest');
    assert.deepEqual(found.errors, [], 'the browser\'s reading of the manifest');
    const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
    // The test's browser context is a private one, where nothing installs.
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [],
        'what keeps the page from being installed');
    // The page's icons are there, PNG or SVG as they say.
    const icons = await page.page.$$eval('link[rel~="icon"]', (links) => links.map((link) => link.href));
    assert.ok(icons.length > 0);
    for (const icon of icons) {
      const answer = await fetch(icon);
      assert.equal(answer.status, 200, icon);
      assert.ok((await answer.arrayBuffer()).byteLength > 100, icon);
    }
    await page.close();
  },

  async 'a phone, by touch alone: the picture as wide as the screen, a command, the help'(
      browser, origin) {
    const args = ['-T0', ...kScene];
    const tree = firstRunSnapshot(args, null, 5);
    const panel = firstRunSnapshot(args, '5:a', 10);
    const help = firstRunSnapshot(args, '5:F1', 10);
    const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    const page = await SitePage.open(browser, origin, args, {device: {viewport: phone,
      userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) ' +
          'Chrome/140.0 Mobile Safari/537.36'}});
    await page.untilTree(tree);
    const box = (selector) => page.page.$eval(selector, (element) => {
      const {left, top, right, bottom} = element.getBoundingClientRect();
      return {left, top, right, bottom};
    });
    // Upright: the picture across the whole width, the controls below it.
    let picture = await box('#screen');
    assert.deepEqual([picture.left, picture.right], [0, 390]);
    assert.ok((await box('#controls')).top >= picture.bottom - 0.5, 'the controls cover the picture');

    // Each control by the name a screen reader gives it.
    const tap = async (name) => {
      await page.page.tap(`::-p-aria([name="${name}"][role="button"])`);
      await sleep(150);
    };
    await page.page.tap('#screen');
    await tap('Snow');
    await tap('Add Snow');
    await page.untilAgreeing('the snow panel', panel, {top: 0, bottom: 30}, [kLabel], 0.95);
    await page.untilPanelRunOut();
    await tap('Help');
    await page.untilAgreeing('the help screen', help, {top: 230, bottom: 350}, null, 0.99);

    // On its side: the picture the whole height, the controls over its lower part.
    await page.page.setViewport({...phone, width: 844, height: 390});
    picture = await box('#screen');
    assert.deepEqual([picture.top, picture.bottom], [0, 390]);
    const controls = await box('#controls');
    assert.ok(controls.top > picture.top + (picture.bottom - picture.top) / 2 &&
        controls.bottom <= picture.bottom, 'the controls not over the lower part');
    await page.close();
  },

  async 'a desktop: the keys in sight, and F1 after a click beside the picture'(browser, origin) {
    const args = ['-T0', ...kScene];
    const tree = firstRunSnapshot(args, null, 5);
    const help = firstRunSnapshot(args, '5:F1', 10);
    const page = await SitePage.open(browser, origin, args, {
      device: {viewport: {width: 1280, height: 800}, userAgent: await browser.userAgent()},
      // Whether the line of keys shows once the page's scripts have run.
      before: () => document.addEventListener('DOMContentLoaded', () => {
        window.yulemereHintAtStart = !document.getElementById('hint').classList.contains('faded');
      }),
    });
    await page.untilTree(tree);
    const hint = () => page.page.$eval('#hint', (line) => ({
      text: line.textContent.replace(/\s+/g, ' ').trim(),
      shown: !line.classList.contains('faded'),
    }));
    assert.equal(await page.page.evaluate(() => window.yulemereHintAtStart), true);
    assert.equal((await hint()).text,
        'F1 or H: help · F2: settings · Alt+Enter: full screen Settings Record a clip Full screen');
    await page.page.waitForFunction(() =>
      document.getElementById('hint').classList.contains('faded'), {timeout: kTimeoutMs});
    await page.page.mouse.move(600, 300);
    await page.page.mouse.move(620, 320);
    assert.equal((await hint()).shown, true, 'the line of keys after a mouse move');

    // The black beside the picture takes the focus from it.
    await page.page.mouse.click(40, 400);
    assert.equal(await page.page.evaluate(() => document.activeElement.id), '');
    await page.press('F1');
    await page.untilAgreeing('the help screen', help, {top: 230, bottom: 350}, null, 0.99);

    // A text field of the page keeps the keys typed into it: Q would end the run.
    await page.press('Escape');
    await page.page.evaluate(() => {
      const field = document.createElement('input');
      field.id = 'field';
      document.body.appendChild(field);
      field.focus();
    });
    await page.page.keyboard.type('qz');
    assert.equal(await page.page.$eval('#field', (field) => field.value), 'qz');
    await sleep(500);
    assert.equal(await page.page.$eval('#ended', (line) => line.style.display), '',
        'Q reached the program');

    // Tab moves the focus from the picture on to the page's buttons.
    await page.page.focus('#screen');
    await page.page.keyboard.press('Tab');
    assert.equal(await page.page.evaluate(() => document.activeElement.tagName), 'BUTTON');
    await page.close();
  },

  async '--version says what the native program says'(browser, origin) {
    const native = execFileSync(binary, ['--version'], {encoding: 'utf8'});
    const printed = await consoleOfRun(browser, origin, '--version');
    assert.equal(printed.join('\n') + '\n', native);
  },

  async 'the options the page does not take end it with the one error'(browser, origin) {
    for (const [option, name] of [['--headless', 'headless'], ['--settings=x.INI', 'settings'],
                                  ['--add-to-xscreensaver', 'add-to-xscreensaver'],
                                  ['--window', 'window'], ['--seed=x', null]]) {
      const printed = await consoleOfRun(browser, origin, option);
      const expected = name ? `yulemere: --${name}: unknown option` :
                              "yulemere: --seed: not a number from 0 to 4294967295: 'x'";
      assert.ok(printed.includes(expected), `${option}: ${printed.join(' | ')}`);
    }
  },

  async 'the page takes --set: a value is kept, a refused one ends it with its line'(
      browser, origin) {
    const printed = await consoleOfRun(browser, origin, '--set=snow_speed=999');
    assert.ok(printed.includes('yulemere: --set: snow_speed: 999 is outside 50..320'),
        printed.join(' | '));
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene, '--set=zoom=90']);
    await page.untilRunning();
    await page.press('Escape');
    await page.endedLine();
    assert.match(await page.storedSettings(), /\r\nzoom=90\r\n/);
    await page.close();
  },

  async 'the title, then the tree of the headless snapshot'(browser, origin) {
    const tree = new HeadlessProgram().snapshot(['-T', ...kScene], '@20000', 2000);
    const page = await SitePage.open(browser, origin, ['-T', ...kScene]);
    await page.until('the title', (canvas) =>
      canvas.height === 480 && canvas.rgba.some((v, i) => i % 4 !== 3 && v !== 0) ||
      `${canvas.height} lines`);
    await page.untilTree(tree);
    await page.close();
  },

  async 'keys: A shows the snow panel, F1 the help, ESC closes it, ESC ends'(browser, origin) {
    const args = ['-T0', ...kScene];
    // Each from a first run, as the page's is.
    const snapshot = (keys, moment) => firstRunSnapshot(args, keys, moment);
    const tree = snapshot(null, 5);
    const panel = snapshot('5:a', 10);
    const help = snapshot('5:F1', 10);
    // The scene's viewport is set up again when the help closes.
    const closed = snapshot('5:F1,10:ESC', 20);
    // What the second run shows after the first has saved its settings.
    const headless = new HeadlessProgram();
    headless.run([...args, '--keys=5:a,10:F1,15:ESC,20:ESC']);
    const again = headless.snapshot(args, 5, 6);
    const page = await SitePage.open(browser, origin, args);
    await page.untilTree(tree);

    await page.press('a');
    await page.untilAgreeing('the snow panel', panel, {top: 0, bottom: 30}, [kLabel], 0.95);
    await page.untilPanelRunOut();
    await page.press('F1');
    // Below the shrunken scene the help text stands alone.
    await page.untilAgreeing('the help screen', help, {top: 230, bottom: 350}, null, 0.99);
    await page.press('Escape');
    await page.untilTree(closed, 'the whole scene again');
    await page.press('Escape');
    assert.match(await page.endedLine(), /ended: press a key or tap to start again/);
    assert.match(await page.storedSettings(), /\r\nrunning=n\r\n/);
    await Promise.all([page.page.waitForNavigation(), page.page.keyboard.press('Space')]);
    await page.page.focus('#screen');
    await page.untilTree(again, 'the tree of a new run');
    await page.close();
  },

  async 'kept for offline visits; a new version of the site replaces it'(browser) {
    // A site of the test's own, changed as a new build changes it.
    const copy = temporaryDirectory();
    fs.cpSync(site, copy, {recursive: true});
    const {server, origin} = await serve(copy);
    try {
      const page = await SitePage.open(browser, origin, ['-T0', ...kScene]);
      await page.untilRunning();
      await page.page.evaluate(() => navigator.serviceWorker.ready);
      await page.page.setOfflineMode(true);
      await page.reload();
      await page.untilRunning();
      await page.page.setOfflineMode(false);

      const index = path.join(copy, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(
          '<title>Yulemere</title>', '<title>Yulemere, the next version</title>'));
      execFileSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${kServiceWorkerTemplate}`,
        '-DOUTPUT=service-worker.js', '-P', kServiceWorkerScript]);
      const version = /const kVersion = '([0-9a-f]+)'/
          .exec(fs.readFileSync(path.join(copy, 'service-worker.js'), 'utf8'))[1];
      // This visit still shows the version it began with; the new one is
      // stored meanwhile and is the only one kept.
      await page.reload();
      assert.equal(await page.page.title(), 'Yulemere');
      await page.page.waitForFunction((wanted) => caches.keys().then((names) =>
        names.join() === `yulemere-${wanted}`), {timeout: kTimeoutMs}, version);
      await page.reload();
      assert.equal(await page.page.title(), 'Yulemere, the next version');
      await page.untilRunning();
      await page.close();
    } finally {
      server.kill();
    }
  },

  async 'in full screen the screen is kept on, let go on leaving it'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene], {before: () => {
      // The locks the page is given, to see whether they were let go.
      window.yulemereLocks = [];
      const request = WakeLock.prototype.request;
      WakeLock.prototype.request = function(type) {
        return request.call(this, type).then((lock) => {
          window.yulemereLocks.push(lock);
          return lock;
        });
      };
    }});
    await page.untilRunning();
    const locks = () => page.page.evaluate(() => window.yulemereLocks.map((lock) => lock.released));
    await page.page.click('#hint .fullscreen-switch');
    await page.page.waitForFunction(() => document.fullscreenElement && window.yulemereLocks.length,
        {timeout: kTimeoutMs});
    assert.deepEqual(await locks(), [false]);
    await page.page.evaluate(() => document.exitFullscreen());
    await page.page.waitForFunction(() => window.yulemereLocks.every((lock) => lock.released),
        {timeout: kTimeoutMs});
    assert.deepEqual(await locks(), [true]);
    await page.close();
  },

  async 'the settings form: F2 and a button, a control for each setting of the pane'(
      browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    await page.untilRunning();
    const expected = paneSettings();
    assert.equal(expected.length, 12, 'the pane\'s settings');
    // The run's values: the pane's defaults, but for what its switches set.
    for (const control of expected) {
      if (['auto_orbit', 'updown_enabled', 'auto_color'].includes(control.name)) {
        control.checked = false;
      }
    }
    await page.page.keyboard.press('F2');
    assert.equal(await formOpen(page), true, 'F2 opens the form');
    assert.deepEqual(await formControls(page), expected);
    assert.equal(await page.page.evaluate(() => document.activeElement.name), expected[0].name);
    // Keys in the form stay there: Q would end the run, ESC closes the form only.
    await page.page.keyboard.press('q');
    await page.page.keyboard.press('Escape');
    assert.equal(await formOpen(page), false, 'ESC closes the form');
    await sleep(500);
    assert.equal(await page.page.$eval('#ended', (line) => line.style.display), '',
        'a key in the form reached the program');
    await page.page.click('#hint .settings-switch');
    assert.equal(await formOpen(page), true, 'the button opens the form');
    await page.close();
  },

  async 'a change in the form is kept at once and the run starts again with it'(browser, origin) {
    const args = ['-T0', ...kScene];
    const plain = firstRunSnapshot(args, null, 5);
    const tall = firstRunSnapshot([...args, '--set=branches=50'], null, 5);
    assert.ok(treeAgreement({height: 350, rgba: rgbToRgba(tall)}, plain) < 0.5,
        'fifty rings of branches change the tree');
    const page = await SitePage.open(browser, origin, [...args, '--set=branches=20']);
    await page.untilTree(plain);
    await page.page.keyboard.press('F2');
    await page.page.focus('#setting-branches');
    // The slider at its end, from the keyboard: the page starts again.
    await Promise.all([page.page.waitForNavigation(), page.page.keyboard.press('End')]);
    assert.match(await page.untilStored(/\r\nbranches=50\r\n/), /\r\nbranches=50\r\n/);
    // The address's own --set=branches is left out, or it would win.
    assert.ok(!page.page.url().includes('branches'), page.page.url());
    await page.untilTree(tall, 'the tree of fifty rings');
    // The form is open again on the same control, with the value it keeps.
    await page.page.waitForFunction(() => document.getElementById('settings').open,
        {timeout: kTimeoutMs});
    assert.deepEqual(await page.page.evaluate(() =>
      [document.activeElement.name, document.activeElement.value]), ['branches', '50']);
    // A checkbox the same way.
    await Promise.all([page.page.waitForNavigation(), page.page.click('#setting-mono_color')]);
    const stored = await page.untilStored(/\r\nmono_color=y\r\n/);
    assert.match(stored, /\r\nmono_color=y\r\n/);
    assert.match(stored, /\r\nbranches=50\r\n/);
    await page.close();
  },

  async 'on a phone the settings form fits the screen and takes taps'(browser, origin) {
    const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene], {device: {
      viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 ' +
          '(KHTML, like Gecko) Chrome/140.0 Mobile Safari/537.36'}});
    await page.untilRunning();
    await page.page.tap('#screen');
    await page.page.tap('::-p-aria([name="Settings"][role="button"])');
    assert.equal(await formOpen(page), true, 'the Settings button opens the form');
    const box = await page.page.$eval('#settings', (form) => {
      const {left, right, top, bottom} = form.getBoundingClientRect();
      return {left, right, top, bottom};
    });
    assert.ok(box.left >= 0 && box.right <= phone.width && box.top >= 0 &&
        box.bottom <= phone.height, `the form lies off the screen: ${JSON.stringify(box)}`);
    // Every control a finger can hit.
    const small = await page.page.$$eval('#settings .setting', (rows) => rows
        .filter((row) => row.getBoundingClientRect().height < 32)
        .map((row) => row.textContent));
    assert.deepEqual(small, []);
    await Promise.all([page.page.waitForNavigation(), page.page.tap('#setting-blinking')]);
    assert.match(await page.untilStored(/\r\nblinking=n\r\n/), /\r\nblinking=n\r\n/);
    await page.close();
  },

  async 'a zoom change survives a reload'(browser, origin) {
    const args = ['-T0', ...kScene];
    const headless = new HeadlessProgram();
    const plain = headless.snapshot(args, 5, 6);
    headless.run([...args, '--keys=5:z,6:z,7:z', '--frames=10']);
    const zoomed = headless.snapshot(args, 5, 6);
    assert.ok(treeAgreement({height: 350, rgba: rgbToRgba(zoomed)}, plain) < 0.5,
        'zooming in changes the tree');

    const page = await SitePage.open(browser, origin, args);
    await page.untilTree(plain);
    for (let i = 0; i < 3; i++) await page.press('z');
    await page.press('Escape');
    await page.endedLine();
    assert.match(await page.storedSettings(), /\r\nzoom=/);
    await page.reload();
    await page.untilTree(zoomed, 'the zoomed tree after the reload');
    await page.close();
  },

  async 'two pages at once: neither undoes the other\'s changes'(browser, origin) {
    const first = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    await first.untilRunning();
    const second = await SitePage.open(browser, origin, ['-T0', '-F9', ...kScene],
        {beside: first});
    await second.untilRunning();
    await second.press('Escape');
    await second.endedLine();
    assert.match(await second.storedSettings(), /\r\nframe_rate=9\r\n/);
    // The first page ends later, with a change of its own.
    await first.page.bringToFront();
    await first.page.focus('#screen');
    await first.press('z');
    await first.press('Escape');
    await first.endedLine();
    const stored = await first.storedSettings();
    assert.match(stored, /\r\nframe_rate=9\r\n/, 'the second page\'s change was undone');
    assert.match(stored, /\r\nzoom=76\r\n/);
    assert.match(stored, /\r\nrunning=n\r\n/);
    await second.close();
    await first.close();
  },

  async 'tabs closed together keep every tab\'s change'(browser, origin) {
    // As closing the browser's window does: each tab's end is stored in its
    // pagehide, none of them can wait for the others.
    const first = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    const tabs = [first,
      await SitePage.open(browser, origin, ['-T0', ...kScene], {beside: first}),
      await SitePage.open(browser, origin, ['-T0', ...kScene], {beside: first})];
    const keys = [['z'], ['s', 's'], ['F6']];
    for (let i = 0; i < tabs.length; i++) {
      await tabs[i].page.bringToFront();
      await tabs[i].page.focus('#screen');
      await tabs[i].untilRunning();
      for (const key of keys[i]) await tabs[i].press(key);
    }
    const reader = await first.context.newPage();
    await Promise.all(tabs.map((tab) => tab.page.close()));
    for (const tab of tabs) assert.deepEqual(tab.errors, [], 'errors on the console');
    // The next visit starts with all three, and stores them.
    await reader.goto(`${origin}/manifest.webmanifest`);
    const next = await SitePage.open(browser, origin, ['-T0', ...kScene], {beside: first});
    const all = /(?=[\s\S]*\r\nzoom=76\r\n)(?=[\s\S]*\r\nsnow_speed=140\r\n)(?=[\s\S]*\r\nframe_delay=9\r\n)/;
    assert.match(await next.untilStored(all), all);
    await next.press('Escape');
    await next.endedLine();
    const stored = await next.storedSettings();
    assert.match(stored, all);
    assert.match(stored, /\r\nrunning=n\r\n/);
    const records = await next.page.evaluate(() => Object.keys(localStorage)
        .filter((key) => key.startsWith('yulemere:/yulemere (changes of ')));
    assert.deepEqual(records, [], 'the kept changes, once stored, are removed');
    await next.close();
    await reader.close();
    await first.context.close();
  },

  async 'a first visit left early stores the viewer the program keeps'(browser, origin) {
    // Left during the title, by a reload or a closed tab, or with the help
    // screen asked for: the viewer stays where the settings have it.
    for (const {ms, leave, help} of [{ms: 300, leave: 'reload'}, {ms: 1500, leave: 'close'},
      {ms: 3000, leave: 'close'}, {ms: 800, leave: 'close', help: true}]) {
      const what = `${leave} at ${ms} ms${help ? ' with F1' : ''}`;
      const page = await SitePage.open(browser, origin, kScene);
      const reader = await page.context.newPage();
      await sleep(ms);
      if (help) await page.page.keyboard.press('F1');
      if (leave === 'reload') {
        await page.reload();
      } else {
        await page.page.close();
      }
      await reader.goto(`${origin}/manifest.webmanifest`);
      const stored = await reader.evaluate(() =>
        (JSON.parse(localStorage.getItem('yulemere:/yulemere') || '{}'))['yulmr.INI'] || '');
      if (stored !== '') {
        assert.match(stored, /\r\nviewer_x=5400\r\nviewer_y=3600\r\nviewer_z=5400\r\n/, what);
        assert.match(stored, /\r\nrunning=n\r\n/, what);
      }
      assert.deepEqual(page.errors, [], `${what}: errors on the console`);
      await page.context.close();
    }
  },

  async 'a reload or another address keeps the run\'s changes and ends it'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', '-F9', ...kScene]);
    await page.untilRunning();
    await page.press('z');
    await page.reload();
    await page.untilRunning();
    let stored = await page.storedSettings();
    assert.match(stored, /\r\nframe_rate=9\r\n/);
    assert.match(stored, /\r\nzoom=76\r\n/);
    await page.press('z');
    await page.page.goto(`${origin}/manifest.webmanifest`);
    stored = await page.storedSettings();
    assert.match(stored, /\r\nzoom=77\r\n/);
    assert.match(stored, /\r\nrunning=n\r\n/);
    await page.close();
  },

  async 'back from the back-forward cache the run goes on and says so in the file'(
      browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', '-F9', ...kScene]);
    await page.untilRunning();
    await page.press('z');
    // As the browser does when it keeps the page in its cache and brings it back.
    await page.page.evaluate(() => window.dispatchEvent(
        new PageTransitionEvent('pagehide', {persisted: true})));
    let stored = await page.storedSettings();
    assert.match(stored, /\r\nzoom=76\r\n/);
    assert.match(stored, /\r\nrunning=n\r\n/);
    await page.page.evaluate(() => window.dispatchEvent(
        new PageTransitionEvent('pageshow', {persisted: true})));
    assert.match(await page.untilStored(/\r\nrunning=y\r\n/), /\r\nrunning=y\r\n/);
    await page.press('z');
    await page.press('Escape');
    await page.endedLine();
    stored = await page.storedSettings();
    assert.match(stored, /\r\nzoom=77\r\n/);
    assert.match(stored, /\r\nrunning=n\r\n/);
    await page.close();
  },

  async 'stored settings of another shape are kept aside, and the page says so'(browser, origin) {
    for (const raw of ['{"yulmr.INI": null}', '{"yulmr.INI": {"a": 1}}', '{"../up": "x"}',
      '{"": "x"}', '[1, 2]', '{not json', '{"yulmr.INI": "zoom=\\u0100\\r\\n"}']) {
      // Planted once, before the page's first look.
      const page = await SitePage.open(browser, origin, ['-T0', ...kScene], {before: `
        if (!sessionStorage.getItem('planted')) {
          sessionStorage.setItem('planted', 'y');
          localStorage.setItem('yulemere:/yulemere', ${JSON.stringify(raw)});
        }`});
      await page.untilRunning();
      const notices = await page.notices();
      assert.equal(notices.length, 1, `${raw}: ${notices}`);
      assert.match(notices[0], /kept aside/, raw);
      const aside = await page.page.evaluate(() => Object.keys(localStorage)
          .filter((key) => key.startsWith('yulemere:/yulemere (kept aside '))
          .map((key) => localStorage.getItem(key)));
      assert.deepEqual(aside, [raw], 'what was stored is kept');
      await page.press('Escape');
      await page.endedLine();
      assert.match(await page.storedSettings(), /\r\nrunning=n\r\n/, raw);
      await page.close();
    }
  },

  async 'a full storage is said on the page, once, and the run goes on'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', '-F9', ...kScene], {before: () => {
      Storage.prototype.setItem = function() {
        throw new DOMException('the quota is used up', 'QuotaExceededError');
      };
    }});
    await page.untilRunning();
    await page.press('z');
    await page.press('Escape');
    assert.match(await page.endedLine(), /ended/);
    assert.deepEqual(await page.notices(),
        ['The browser\'s storage for this site is full: the settings of this run are not kept.']);
    await page.close();
  },

  async 'an argument with a broken % escape is left out, and the page says so'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    await page.page.goto(`${origin}/index.html?-T0&-F%zz&-F3%3&` +
        kScene.map(encodeURIComponent).join('&'));
    await page.page.focus('#screen');
    await page.untilRunning();
    const notices = await page.notices();
    assert.equal(notices.length, 2, String(notices));
    assert.match(notices[0], /-F%zz/);
    assert.match(notices[1], /-F3%3/);
    await page.press('Escape');
    await page.endedLine();
    // The other arguments count.
    const stored = await page.storedSettings();
    assert.match(stored, /\r\nframe_rate=20\r\n/);
    assert.match(stored, /\r\ntitle=n\r\n/);
    await page.close();
  },

  async 'keys by their labels: AZERTY, QWERTZ, Cyrillic, and with Caps Lock'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene]);
    await page.untilRunning();
    // What the browser reports for the key with that label on those
    // layouts: KeyboardEvent.key the label, .code where the key lies.
    const type = (key, code, capsLock = false) => page.keyTaken(() =>
      page.page.evaluate((key, code, capsLock) => {
        const canvas = document.getElementById('screen');
        for (const type of ['keydown', 'keyup']) {
          canvas.dispatchEvent(new KeyboardEvent(type, {key, code, bubbles: true,
            cancelable: true, modifierCapsLock: capsLock}));
        }
      }, key, code, capsLock));
    await type('a', 'KeyQ');  // AZERTY: adds snow, no end
    await page.untilPanelRunOut();
    await type('z', 'KeyW');  // AZERTY: zooms in (76)
    await type('z', 'KeyY');  // QWERTZ: zooms in (77)
    await type('y', 'KeyZ');  // QWERTZ: no command
    await type('\u044f', 'KeyZ');  // Cyrillic: by place, zooms in (78)
    await type('Z', 'KeyW', true);  // AZERTY with Caps Lock: zooms in (79)
    assert.equal(await page.page.$eval('#ended', (e) => e.style.display), '',
        'a key ended the run');
    await type('q', 'KeyA');  // AZERTY: quits
    assert.match(await page.endedLine(), /ended/);
    assert.match(await page.storedSettings(), /\r\nzoom=79\r\n/);
    await page.close();
  },

  async 'a range message beeps at 200 Hz through Web Audio'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene], {before: () => {
      // Every value the page sets on an audio parameter, in order.
      window.yulemereAudio = [];
      const set = AudioParam.prototype.setValueAtTime;
      AudioParam.prototype.setValueAtTime = function(value, time) {
        window.yulemereAudio.push(value);
        return set.call(this, value, time);
      };
    }});
    await page.untilRunning();
    // F5 takes the frame delay from 8 down to 0; the ninth passes the limit.
    for (let i = 0; i < 9; i++) await page.press('F5');
    await page.page.waitForFunction(() => {
      const tone = window.yulemereAudio.indexOf(200);
      return tone >= 0 && window.yulemereAudio.slice(tone + 1).some((v) => v > 0) &&
          window.yulemereAudio.slice(tone + 2).includes(0);
    }, {timeout: kTimeoutMs});
    await page.close();
  },

  async '"Record a clip" downloads a WebM of the canvas that ffprobe reads'(browser, origin) {
    const downloads = temporaryDirectory();
    const page = await SitePage.open(browser, origin, ['-T0', ...kScene], {downloads});
    await page.untilRunning();
    const state = () => page.page.evaluate(() => ({
      pressed: document.querySelector('#hint .record-switch').getAttribute('aria-pressed'),
      label: document.querySelector('#hint .record-switch').textContent,
      shown: !document.getElementById('recording').hidden,
    }));
    // From the keyboard, as a visitor tabs to it: Enter works the button and
    // never reaches the program.
    await page.page.focus('#hint .record-switch');
    await page.page.keyboard.press('Enter');
    assert.deepEqual(await state(), {pressed: 'true', label: 'Stop recording', shown: true});
    await sleep(2000);
    // Stopped with a tap on the touch controls' own switch.
    await page.page.evaluate(() => document.querySelector('#groups .record-switch').click());
    assert.deepEqual(await state(), {pressed: 'false', label: 'Record a clip', shown: false});
    const deadline = Date.now() + kTimeoutMs;
    let clips = [];
    while (Date.now() < deadline) {
      clips = fs.readdirSync(downloads).filter((name) => /^yulemere-[-0-9]+\.webm$/.test(name));
      if (clips.length > 0) break;
      await sleep(100);
    }
    assert.equal(clips.length, 1, `downloads: ${fs.readdirSync(downloads)}`);
    const probe = execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-select_streams',
      'v:0', '-show_entries', 'stream=codec_name,width,height,nb_read_frames', '-of',
      'default=noprint_wrappers=1', path.join(downloads, clips[0])]).toString();
    assert.match(probe, /^codec_name=vp[89]$/m);
    assert.match(probe, /^width=640$/m);
    assert.match(probe, /^height=350$/m);
    const frames = Number(/^nb_read_frames=(\d+)$/m.exec(probe)[1]);
    assert.ok(frames >= 20, `${frames} frames in 2 s`);
    assert.equal(await page.page.$eval('#ended', (e) => e.style.display), '',
        'the control ended the run');
    await page.press('Escape');
    await page.endedLine();
    await page.close();
  },

  async 'the WebM and MP4 clips that --record makes play in Chromium'(browser) {
    const program = new HeadlessProgram();
    for (const [name, type] of [['clip.webm', 'video/webm'], ['clip.mp4', 'video/mp4']]) {
      const clip = path.join(program.directory, name);
      program.run(['-T0', ...kScene, '--frames=120', `--record=${clip}`]);
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const played = await page.evaluate(async (source) => {
        const video = document.createElement('video');
        video.muted = true;
        video.src = source;
        document.body.appendChild(video);
        await video.play();
        await new Promise((resolve) => setTimeout(resolve, 700));
        return {time: video.currentTime, width: video.videoWidth, height: video.videoHeight,
          error: video.error && video.error.message};
      }, `data:${type};base64,${fs.readFileSync(clip).toString('base64')}`);
      await context.close();
      assert.equal(played.error, null, name);
      assert.deepEqual([played.width, played.height], [1280, 960], name);
      assert.ok(played.time > 0.2, `${name} stands at ${played.time} s`);
    }
  },

  // The frames keep the window's pace at the page's animation frames: at
  // the default delay one frame to each, at no delay more than twice as
  // many as the page draws (only the newest drawn). Loose bounds: the
  // browser's timers are coarse under load.
  async 'the frame delay sets the pace, and F5 makes more frames than drawings'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', '-C0', ...kScene]);
    await page.untilRunning();
    await sleep(1000);
    const rates = async () => {
      const stats = () => ({frames: Module.yulemereStats.frames, draws: Module.yulemereStats.draws});
      const before = await page.page.evaluate(stats);
      await sleep(3000);
      const after = await page.page.evaluate(stats);
      return {frames: (after.frames - before.frames) / (after.draws - before.draws),
        draws: (after.draws - before.draws) / 3};
    };
    const atDefault = await rates();
    assert.ok(atDefault.frames > 0.9 && atDefault.frames < 1.1,
        `${atDefault.frames} frames a drawing at the default delay`);
    for (let i = 0; i < 8; i++) await page.press('F5');
    const atNone = await rates();
    assert.ok(atNone.frames > 1.8, `${atNone.frames} frames a drawing at no delay`);
    await page.press('Escape');
    await page.endedLine();
    await page.close();
  },

  async 'with -M a mouse move ends the run'(browser, origin) {
    const page = await SitePage.open(browser, origin, ['-T0', '-M', ...kScene]);
    await page.untilRunning();
    await sleep(2000);  // the watch lets the first frames pass
    for (let i = 0; i < 10 && !(await page.page.$eval('#ended', (e) => e.style.display)); i++) {
      await page.page.mouse.move(300 + 40 * i, 300 + 20 * i);
      await sleep(200);
    }
    assert.match(await page.endedLine(), /ended/);
    await page.close();
  },
};

function rgbToRgba(rgb) {
  const rgba = Buffer.alloc(rgb.length / 3 * 4);
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) rgb.copy(rgba, j, i, i + 3);
  return rgba;
}

async function main() {
  const {server, origin} = await serve(site);
  const {browser, close} = await launchBrowser();
  let failed = 0;
  try {
    for (const [name, run] of Object.entries(cases)) {
      if (!name.includes(only)) continue;
      try {
        await run(browser, origin);
        console.log(`ok   ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name}\n${error.stack || error}`);
      }
    }
  } finally {
    await close();
    server.kill();
    for (const directory of temporaries) fs.rmSync(directory, {recursive: true, force: true});
  }
  const ran = Object.keys(cases).filter((name) => name.includes(only)).length;
  console.log(`${ran - failed} of ${ran} passed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(error.stack || error);
  process.exit(1);
});
