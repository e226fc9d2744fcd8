// The site served on 127.0.0.1 and a headless Chromium for it, for the
// browser tests and the web benchmark.
'use strict';

const {spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// Serves the directory site on a free port: {server, origin}. The server
// ends with this process at the latest, however that ends.
function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', site], {stdio: ['ignore', 'pipe', 'ignore']});
    process.on('exit', () => server.kill());
    let output = '';
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) resolve({server, origin: `http://127.0.0.1:${port[1]}`});
    });
    server.on('exit', () => reject(new Error(`the server ended: ${output}`)));
  });
}

// Debian's Chromium (or $CHROMIUM), headless, with a fresh profile and
// nothing that would reach for the network.
// {browser, close}: close ends the browser and removes its profile.
async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'yulemere-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
  };
  return {browser, close};
}

module.exports = {launchBrowser, serve};
