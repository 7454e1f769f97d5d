// The show's web page in headless Chromium (software WebGL): the cover, the
// first question, frames with the backdrop and the scroller, the NFO viewer,
// the hidden part, music off and on, the audio worklet taking the ring, and a
// clean console. Frames are checked against the RAW pictures the page embeds.
//   node page_test.mjs URL RAW_DIR OUT_DIR
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {after, before, test} from 'node:test';
import puppeteer from 'puppeteer-core';

import {decodePng} from './png.mjs';

const [url, rawDir, outDir] = process.argv.slice(2);
const kWidth = 1024;
const kHeight = 768;
const kWaitMs = 120000;  // software WebGL on a busy machine: generous, never a measure
const kScrollerBand = {top: 675, bottom: 727};  // screen rows of the big scroller

let browser;
let page;
const dialogs = [];
const problems = [];  // console errors, page errors, failed requests
const warnings = new Map();  // console warnings (the GL emulation's notes), by text

function rawPicture(id) {
  return readFileSync(`${rawDir}/${id}.raw`);
}
const mainBackdrop = rawPicture(133);
const hiddenBackdrop = rawPicture(138);

// Share of sampled screen pixels (every 4th in both directions, rows top to
// bottom) whose colour is within a small distance of the picture's texel.
function shareLike(shot, picture, top = 0, bottom = kHeight) {
  let like = 0;
  let total = 0;
  for (let y = top; y < bottom; y += 4) {
    for (let x = 0; x < kWidth; x += 4) {
      const s = (y * shot.width + x) * 4;
      const p = (y * kWidth + x) * 4;
      const distance = Math.abs(shot.rgba[s] - picture[p]) + Math.abs(shot.rgba[s + 1] - picture[p + 1]) +
                       Math.abs(shot.rgba[s + 2] - picture[p + 2]);
      total += 1;
      if (distance <= 24) like += 1;
    }
  }
  return like / total;
}

function shareChanged(a, b, top, bottom) {
  let changed = 0;
  let total = 0;
  for (let y = top; y < bottom; y += 2) {
    for (let x = 0; x < kWidth; x += 2) {
      const i = (y * a.width + x) * 4;
      total += 1;
      if (Math.abs(a.rgba[i] - b.rgba[i]) + Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) > 40) changed += 1;
    }
  }
  return changed / total;
}

function brightPixels(shot, left, right, bottom) {
  let bright = 0;
  for (let y = 0; y < bottom; ++y) {
    for (let x = left; x < right; ++x) {
      const i = (y * shot.width + x) * 4;
      if (shot.rgba[i] > 200 && shot.rgba[i + 1] > 200 && shot.rgba[i + 2] > 200) bright += 1;
    }
  }
  return bright;
}

let shots = 0;
async function screenshot(name) {
  const canvas = await page.$('#canvas');
  const png = Buffer.from(await canvas.screenshot({type: 'png'}));
  writeFileSync(`${outDir}/${String(++shots).padStart(2, '0')}-${name}.png`, png);
  const shot = decodePng(png);
  assert.equal(shot.width, kWidth);
  assert.equal(shot.height, kHeight);
  return shot;
}

const frames = () => page.evaluate(() => qrbPage.framesShown);
const audioFrames = () => page.evaluate(() => qrbPage.audioFramesPlayed());

async function waitForFrames(count) {
  const target = (await frames()) + count;
  await page.waitForFunction((n) => qrbPage.framesShown >= n, {timeout: kWaitMs, polling: 50}, target);
}

async function waitForAudioPast(audioFrame) {
  await page.waitForFunction((n) => qrbPage.audioFramesPlayed() > n, {timeout: kWaitMs, polling: 50}, audioFrame);
}

// Waits until the screen looks like the picture (or like neither picture) or the time is up,
// and returns the last screenshot.
async function waitForScreen(name, isWanted) {
  const deadline = Date.now() + kWaitMs;
  for (;;) {
    await waitForFrames(2);
    const shot = await screenshot(name);
    if (isWanted(shot) || Date.now() > deadline) return shot;
  }
}

async function press(key) {
  await page.keyboard.press(key);
}

// Prints the median time between the next frames (software WebGL: a figure
// for the record, not a check).
async function reportFrameTime(mode) {
  await waitForFrames(21);
  const times = await page.evaluate(() => qrbPage.frameTimes.slice(-21));
  const gaps = times.slice(1).map((time, i) => time - times[i]).sort((a, b) => a - b);
  console.log(`# frame time, ${mode}: median ${gaps[10].toFixed(1)} ms (${gaps[0].toFixed(1)} to ${gaps[19].toFixed(1)})`);
}

before(async () => {
  mkdirSync(outDir, {recursive: true});
  browser = await puppeteer.launch({
    executablePath: process.env.QRB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required',
      '--ignore-gpu-blocklist', `--window-size=${kWidth},${kHeight}`,
    ],
  });
  page = await browser.newPage();
  await page.setViewport({width: kWidth, height: kHeight});
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
    if (message.type() === 'warn') warnings.set(message.text(), (warnings.get(message.text()) ?? 0) + 1);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();  // No: the show runs in the page, not full screen
  });
  await page.goto(url, {waitUntil: 'load'});
});

after(async () => {
  if (browser) await browser.close();
});

test('the cover starts the show, which asks its question and draws frames', async () => {
  assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'served without the two headers');
  assert.equal(dialogs.length, 0, 'nothing may be asked before the click');
  await page.click('#cover');
  await page.waitForFunction(() => qrbPage.framesShown >= 10, {timeout: kWaitMs, polling: 50});
  assert.match(dialogs[0] ?? '', /Would You Like To Run In Fullscreen Mode\?/);
  const timing = await page.evaluate(() => ({start: qrbPage.firstFrameMs - qrbPage.startMs}));
  console.log(`# click to first frame: ${timing.start.toFixed(0)} ms`);
});

test('the main part shows the backdrop and a moving scroller', async () => {
  // The scroller's letters come in from the right and soon cover much of their band.
  const lettersShow = (shot) => shareLike(shot, mainBackdrop, kScrollerBand.top, kScrollerBand.bottom) < 0.8;
  const first = await waitForScreen('main', (shot) => shareLike(shot, mainBackdrop, 0, 640) > 0.9 && lettersShow(shot));
  assert.ok(shareLike(first, mainBackdrop, 0, 640) > 0.9, 'the backdrop above the scroller');
  assert.ok(lettersShow(first), 'the scroller');
  await reportFrameTime('main part');
  const later = await screenshot('main-later');
  assert.ok(shareChanged(first, later, kScrollerBand.top, kScrollerBand.bottom) > 0.01, 'the scroller moves');
});

test('the audio worklet takes the ring while the music plays', async () => {
  assert.equal(await page.evaluate(() => qrbPage.audioState()), 'running');
  const before = await audioFrames();
  await waitForAudioPast(before + 44100);
});

test('F3 opens the NFO viewer with its text and F3 again leaves it', async () => {
  await press('F3');
  // The text rises from below the bottom edge, where a rule stands.
  const textShows = (shot) => brightPixels(shot, 0, 620, 720) > 1000;
  const viewer = await waitForScreen('nfo', (shot) => shareLike(shot, mainBackdrop) < 0.5 && textShows(shot));
  assert.ok(shareLike(viewer, mainBackdrop) < 0.5, 'the backdrop is gone');
  assert.ok(textShows(viewer), 'the NFO text scrolls on the left');
  await reportFrameTime('NFO viewer');
  await press('F3');
  const back = await waitForScreen('main-again', (shot) => shareLike(shot, mainBackdrop, 0, 640) > 0.9);
  assert.ok(shareLike(back, mainBackdrop, 0, 640) > 0.9);
});

test('the code opens the hidden part and closes it again', async () => {
  await page.keyboard.type('vexil');
  const hidden = await waitForScreen('hidden', (shot) => shareLike(shot, hiddenBackdrop) > 0.85);
  assert.ok(shareLike(hidden, hiddenBackdrop) > 0.85, 'the hidden backdrop');
  await reportFrameTime('hidden part');
  await page.keyboard.type('vexil');
  const back = await waitForScreen('main-after-code', (shot) => shareLike(shot, mainBackdrop, 0, 640) > 0.9);
  assert.ok(shareLike(back, mainBackdrop, 0, 640) > 0.9);
});

test('F1 rebuilds the window and its textures, twice, and the show goes on', async () => {
  for (const name of ['after-f1', 'after-f1-again']) {
    await press('F1');
    await waitForFrames(3);
    const shot = await waitForScreen(name, (s) => shareLike(s, mainBackdrop, 0, 640) > 0.9);
    assert.ok(shareLike(shot, mainBackdrop, 0, 640) > 0.9, name);
  }
});

test('M stops the music and M again starts it', async () => {
  await press('KeyM');
  await waitForFrames(3);
  const stopped = await audioFrames();
  await waitForFrames(10);
  assert.equal(await audioFrames(), stopped, 'the worklet goes on taking frames with the music off');
  await press('KeyM');
  await waitForAudioPast(stopped + 4410);
});

test('Escape ends the show and nothing went wrong on the way', async () => {
  await press('Escape');
  await page.waitForSelector('#ended', {timeout: kWaitMs});
  assert.deepEqual(problems, []);
  for (const [text, count] of warnings) console.log(`# console warning (${count}x): ${text}`);
});
