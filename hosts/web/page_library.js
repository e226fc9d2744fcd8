// The page's side of the web host: the canvas, the speaker through Web
// Audio, the settings file in the browser's storage, the commands for the
// page's controls. Linked into the module with --js-library; the functions
// are declared in page_calls.h.
mergeInto(LibraryManager.library, {
  $YulemerePage__deps: ['$FS'],
  $YulemerePage: {
    canvas: null,
    context: null,
    pending: null,   // {pixels, width, height, top, bottom} not yet drawn
    audio: null,     // {context, oscillator, gain} once a key or click allowed it
    hz: 0,
    locks: 0,        // the lock keys with the last key event (yulemere_lock_keys)
    level: 0.06,     // a beep, not a blast
    stats: {frames: 0, busyMs: 0, draws: 0, drawMs: 0},
    drawn: null,     // wakes the program that waits for the next animation frame
    drawTimes: [],   // the last animation frames' times, for yulemere_display_hz

    draw: function(time) {
      requestAnimationFrame(YulemerePage.draw);
      var times = YulemerePage.drawTimes;
      times.push(time);
      if (times.length > 31) times.shift();
      YulemerePage.drawPending();
      var wake = YulemerePage.drawn;
      YulemerePage.drawn = null;
      if (wake) wake();
    },

    drawPending: function() {
      var page = YulemerePage.pending;
      if (!page) return;
      YulemerePage.pending = null;
      var started = performance.now();
      var canvas = YulemerePage.canvas, width = page.width, height = page.height;
      if (height === 0) {
        YulemerePage.context.fillStyle = '#000';
        YulemerePage.context.fillRect(0, 0, canvas.width, canvas.height);
      } else {
        var top = page.top, bottom = page.bottom;
        if (canvas.width !== width || canvas.height !== height) {
          // A new size clears the canvas: all of it again.
          canvas.width = width;
          canvas.height = height;
          top = 0;
          bottom = height;
        }
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, page.pixels, width * height * 4);
        YulemerePage.context.putImageData(new ImageData(bytes, width, height), 0, 0,
                                          0, top, width, bottom - top);
      }
      YulemerePage.stats.draws++;
      YulemerePage.stats.drawMs += performance.now() - started;
    },

    // Browsers start sound only from a key or click.
    startAudio: function() {
      if (YulemerePage.audio) return;
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      var context = new AudioContext();
      var oscillator = context.createOscillator();
      var gain = context.createGain();
      oscillator.type = 'square';
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start();
      YulemerePage.audio = {context: context, oscillator: oscillator, gain: gain};
      YulemerePage.sound();
    },

    sound: function() {
      var audio = YulemerePage.audio;
      if (!audio) return;
      var now = audio.context.currentTime, hz = YulemerePage.hz;
      // Tones the device cannot carry (above half its rate) stay silent.
      var audible = hz > 0 && hz * 2 < audio.context.sampleRate;
      if (audible) audio.oscillator.frequency.setValueAtTime(hz, now);
      audio.gain.gain.setValueAtTime(audible ? YulemerePage.level : 0, now);
    },

    storageKey: function(path) {
      return 'yulemere:' + path;
    },

    // A line on the page for what the visitor should know (index.html shows
    // it); the console when the page has no place for it.
    notice: function(text) {
      if (Module['notice']) Module['notice'](text);
      else console.warn('yulemere: ' + text);
    },

    stored: {},          // each file as this page last read or wrote it in the storage
    storageFull: false,  // said once
    hiding: false,       // the page is going away: no waiting for the lock
    // This page's changes not yet put into the stored folder under the lock:
    // {name: {whole: text, time}} for a file it stores whole, {name: {lines:
    // {key: {line, time}}}} for changed key lines. They are kept at once
    // where no other page writes (recordKey), so that a save that cannot
    // wait for the lock (the page going away) loses nothing.
    changes: {},
    page: null,  // this page's own name for its record, made when first needed
    lastTime: 0,

    // A time for a change, later than every one this page gave before.
    now: function() {
      YulemerePage.lastTime = Math.max(Date.now(), YulemerePage.lastTime + 1);
      return YulemerePage.lastTime;
    },

    recordPrefix: function(directory) {
      return YulemerePage.storageKey(directory) + ' (changes of ';
    },

    recordKey: function(directory) {
      // At run time: the library's object is made when the module is built.
      if (!YulemerePage.page) {
        YulemerePage.page = window.crypto && crypto.randomUUID ? crypto.randomUUID() :
          Math.random().toString(36).slice(2) + Date.now().toString(36);
      }
      return YulemerePage.recordPrefix(directory) + YulemerePage.page + ')';
    },

    // When the stored folder's values were changed, by file and key ('*' for
    // the whole file): a change only replaces a value older than itself.
    timesKey: function(directory) {
      return YulemerePage.storageKey(directory) + ' (times)';
    },

    // The stored folder: {name: text}, or null when nothing is stored.
    // Anything else is not what this page writes (text of character codes
    // 0 to 255 only): it is kept aside under a name of its own, never
    // destroyed, and the page says so.
    // Whether a stored file's name and text are ones the program's folder can
    // hold: a plain name, and text of single bytes.
    storable: function(name, text) {
      return name !== '' && name !== '.' && name !== '..' && name.indexOf('/') < 0 &&
          !/[^\u0000-\u00ff]/.test(text);
    },

    readStored: function(directory) {
      var key = YulemerePage.storageKey(directory), raw = localStorage.getItem(key);
      if (raw === null) return null;
      var files = null;
      try {
        files = JSON.parse(raw);
      } catch (e) {
      }
      var wellFormed = files !== null && typeof files === 'object' && !Array.isArray(files) &&
          Object.keys(files).every(function(name) {
            return typeof files[name] === 'string' && YulemerePage.storable(name, files[name]);
          });
      if (wellFormed) return files;
      var aside = key + ' (kept aside ' + new Date().toISOString() + ')';
      try {
        localStorage.setItem(aside, raw);
        localStorage.removeItem(key);
      } catch (e) {
        YulemerePage.notice('The settings stored for this page are not as it writes them, ' +
            'and the browser has no room to keep them aside: this run starts from the ' +
            'default settings and keeps nothing.');
        YulemerePage.storageFull = true;
        return null;
      }
      YulemerePage.notice('The settings stored for this page were not as it writes them: ' +
          'they are kept aside in the browser\'s storage as \u201c' + aside + '\u201d, ' +
          'and this run starts from the default settings.');
      return null;
    },

    readTimes: function(directory) {
      try {
        var times = JSON.parse(localStorage.getItem(YulemerePage.timesKey(directory)));
        if (times !== null && typeof times === 'object' && !Array.isArray(times)) return times;
      } catch (e) {
      }
      return {};
    },

    // The key of a key line, as the program matches it; null for other lines.
    keyOf: function(line) {
      var equals = line.indexOf('=');
      return equals < 0 ? null : line.substring(0, equals).replace(/ +$/, '').toLowerCase();
    },

    // Every page's kept changes, this page's too, as [{key, raw, changes}];
    // one that is not as the pages write it is left where it is, unused.
    readRecords: function(directory) {
      var prefix = YulemerePage.recordPrefix(directory), records = [];
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key === null || key.indexOf(prefix) !== 0) continue;
        var raw = localStorage.getItem(key), changes = null;
        try {
          changes = JSON.parse(raw);
        } catch (e) {
        }
        if (changes !== null && typeof changes === 'object' && !Array.isArray(changes))
          records.push({key: key, raw: raw, changes: changes});
      }
      return records;
    },

    // The changes of records put into files, the oldest first, each only
    // where the value it replaces is older: the newest value of each key
    // wins. times says when each value was changed and is kept up to date.
    applyChanges: function(files, times, records) {
      var all = [];
      records.forEach(function(record) {
        Object.keys(record.changes).forEach(function(name) {
          var change = record.changes[name];
          if (!change || typeof change !== 'object') return;
          if (typeof change.whole === 'string' && typeof change.time === 'number')
            all.push({name: name, key: '*', whole: change.whole, time: change.time});
          if (change.lines && typeof change.lines === 'object') {
            Object.keys(change.lines).forEach(function(key) {
              var line = change.lines[key];
              if (line && typeof line.line === 'string' && typeof line.time === 'number')
                all.push({name: name, key: key, line: line.line, time: line.time});
            });
          }
        });
      });
      all.sort(function(a, b) { return a.time - b.time; });
      all.forEach(function(change) {
        var name = change.name;
        if (!YulemerePage.storable(name, change.whole !== undefined ? change.whole : change.line))
          return;
        var fileTimes = times[name] || {};
        var since = Math.max(fileTimes['*'] || 0, fileTimes[change.key] || 0);
        if (change.time < since) return;
        if (change.whole !== undefined) {
          files[name] = change.whole;
          times[name] = {'*': change.time};
          return;
        }
        if (files[name] === undefined) return;
        var lines = files[name].split('\n');
        for (var i = 0; i < lines.length; i++) {
          if (YulemerePage.keyOf(lines[i]) !== change.key) continue;
          lines[i] = change.line;
          files[name] = lines.join('\n');
          fileTimes[change.key] = change.time;
          times[name] = fileTimes;
          return;
        }
      });
    },

    // This page's changes since it last read or wrote the storage, kept at
    // once under its record with those not yet stored under the lock: the
    // whole file when the storage had none, or its line count changed; else
    // its changed key lines.
    recordChanges: function(directory) {
      var changes = YulemerePage.changes;
      FS.readdir(directory).forEach(function(name) {
        var path = directory + '/' + name;
        if (!FS.isFile(FS.stat(path).mode)) return;
        var mine = YulemerePage.readText(path), base = YulemerePage.stored[name];
        if (mine === base) return;
        var was = changes[name] || {};
        var baseLines = base === undefined ? [] : base.split('\n'), mineLines = mine.split('\n');
        if (base === undefined || baseLines.length !== mineLines.length) {
          changes[name] = {whole: mine,
            time: was.whole === mine ? was.time : YulemerePage.now()};
          return;
        }
        var lines = was.lines || {}, seen = {};
        for (var i = 0; i < mineLines.length; i++) {
          var key = YulemerePage.keyOf(mineLines[i]);
          if (key === null || key in seen) continue;
          seen[key] = true;
          if (mineLines[i] === baseLines[i]) continue;
          var before = lines[key];
          lines[key] = {line: mineLines[i],
            time: before && before.line === mineLines[i] ? before.time : YulemerePage.now()};
        }
        was.lines = lines;
        changes[name] = was;
      });
      var key = YulemerePage.recordKey(directory);
      if (Object.keys(changes).length) {
        localStorage.setItem(key, JSON.stringify(changes));
      } else {
        localStorage.removeItem(key);
      }
    },

    readText: function(path) {
      var bytes = FS.readFile(path), text = '';
      for (var i = 0; i < bytes.length; i += 4096)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
      return text;
    },

    writeText: function(path, text) {
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xFF;
      FS.writeFile(path, bytes);
    },

    // Keeps this page's changes under its record, then puts every page's
    // kept changes into the stored folder, under a lock that every page of
    // the site takes for it, and takes what other pages stored into this
    // page's files. Once stored, the records used are removed. A page going
    // away cannot wait for the lock: it stores what it can at once and
    // leaves its record, which the next save or start of any page uses.
    save: function(directory) {
      var full = function() {
        if (!YulemerePage.storageFull) {
          YulemerePage.notice('The browser\'s storage for this site is full: the ' +
              'settings of this run are not kept.');
        }
        YulemerePage.storageFull = true;
      };
      var store = function(locked) {
        try {
          YulemerePage.recordChanges(directory);
          var files = YulemerePage.readStored(directory) || {};
          var times = YulemerePage.readTimes(directory);
          var records = YulemerePage.readRecords(directory);
          YulemerePage.applyChanges(files, times, records);
          var kept = {};
          FS.readdir(directory).forEach(function(name) {
            var path = directory + '/' + name;
            if (!FS.isFile(FS.stat(path).mode)) return;
            var mine = YulemerePage.readText(path);
            if (files[name] === undefined) files[name] = mine;
            if (files[name] !== mine) YulemerePage.writeText(path, files[name]);
            kept[name] = files[name];
          });
          // A file this page removed is removed there too.
          Object.keys(YulemerePage.stored).forEach(function(name) {
            if (!(name in kept) && files[name] === YulemerePage.stored[name]) delete files[name];
          });
          localStorage.setItem(YulemerePage.storageKey(directory), JSON.stringify(files));
          localStorage.setItem(YulemerePage.timesKey(directory), JSON.stringify(times));
          YulemerePage.stored = kept;
          if (!locked) return;
          // Stored under the lock: the records are done with, unless their
          // page wrote them again meanwhile.
          records.forEach(function(record) {
            if (localStorage.getItem(record.key) === record.raw) localStorage.removeItem(record.key);
          });
          YulemerePage.changes = {};
        } catch (e) {
          full();
        }
      };
      if (navigator.locks && !YulemerePage.hiding) {
        // Kept at once: the page may go away before it has the lock.
        try {
          YulemerePage.recordChanges(directory);
        } catch (e) {
          full();
          return;
        }
        navigator.locks.request(YulemerePage.storageKey(directory), function() {
          store(true);
        });
      } else {
        store(!navigator.locks);
      }
    },
  },

  yulemere_page_start__deps: ['$YulemerePage'],
  yulemere_page_start: function() {
    var canvas = document.getElementById('screen');
    YulemerePage.canvas = canvas;
    YulemerePage.context = canvas.getContext('2d', {alpha: false});
    Module['yulemereStats'] = YulemerePage.stats;
    ['keydown', 'mousedown', 'touchstart'].forEach(function(type) {
      document.addEventListener(type, YulemerePage.startAudio, true);
    });
    // Seen on the way down to the canvas, before the host takes the event.
    ['keydown', 'keyup'].forEach(function(type) {
      document.addEventListener(type, function(event) {
        YulemerePage.locks = (event.getModifierState('CapsLock') ? 1 : 0) |
            (event.getModifierState('NumLock') ? 2 : 0) |
            (event.getModifierState('ScrollLock') ? 4 : 0);
      }, true);
    });
    requestAnimationFrame(YulemerePage.draw);
  },

  yulemere_screen_show__deps: ['$YulemerePage'],
  yulemere_screen_show: function(pixels, width, height, top, bottom) {
    // Shows between two animation frames add up: the pixels are the same
    // buffer, and the lines that changed are those of each.
    var last = YulemerePage.pending;
    if (last && last.height === height && height !== 0) {
      top = Math.min(top, last.top);
      bottom = Math.max(bottom, last.bottom);
    } else if (last && last.height !== height && height !== 0) {
      top = 0;
      bottom = height;
    }
    YulemerePage.pending = {pixels: pixels, width: width, height: height, top: top, bottom: bottom};
  },

  yulemere_speaker__deps: ['$YulemerePage'],
  yulemere_speaker: function(hz) {
    YulemerePage.hz = hz >>> 0;
    YulemerePage.sound();
  },

  // One entry holds the directory: its file names and their bytes, kept as
  // strings of character codes 0 to 255.
  yulemere_storage_load__deps: ['$YulemerePage', '$FS'],
  yulemere_storage_load: function(directory) {
    directory = UTF8ToString(directory);
    // A closed tab, a reload or another address ends the run where it
    // stands: the program keeps what its end keeps, and it is stored at
    // once, while the page is still there.
    window.addEventListener('pagehide', function() {
      YulemerePage.hiding = true;
      if (Module['_yulemere_page_hidden']) Module['_yulemere_page_hidden']();
      else YulemerePage.save(directory);
      YulemerePage.hiding = false;
    });
    // Back from the browser's back-forward cache: the run goes on after all.
    window.addEventListener('pageshow', function(event) {
      if (event.persisted && Module['_yulemere_page_shown_again'])
        Module['_yulemere_page_shown_again']();
    });
    // What the pages that went away without the lock kept comes in too.
    var files = YulemerePage.readStored(directory) || {};
    YulemerePage.applyChanges(files, YulemerePage.readTimes(directory),
        YulemerePage.readRecords(directory));
    Object.keys(files).forEach(function(name) {
      YulemerePage.writeText(directory + '/' + name, files[name]);
    });
    YulemerePage.stored = files;
  },

  yulemere_storage_save__deps: ['$YulemerePage'],
  yulemere_storage_save: function(directory) {
    YulemerePage.save(UTF8ToString(directory));
  },

  // Sleeps (through Asyncify) until the page's next animation frame has
  // drawn what was shown.
  yulemere_wait_for_draw__deps: ['$YulemerePage'],
  yulemere_wait_for_draw: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      YulemerePage.drawn = wakeUp;
    });
  },

  // The median of the last intervals: a frame the browser dropped (a busy
  // moment, a tab in the background) does not count.
  yulemere_display_hz__deps: ['$YulemerePage'],
  yulemere_display_hz: function() {
    var times = YulemerePage.drawTimes, gaps = [];
    for (var i = 1; i < times.length; i++) gaps.push(times[i] - times[i - 1]);
    if (gaps.length < 10) return 0;
    gaps.sort(function(a, b) { return a - b; });
    var median = gaps[gaps.length >> 1];
    return median > 0 ? 1000 / median : 0;
  },

  yulemere_frame_done__deps: ['$YulemerePage'],
  yulemere_frame_done: function(busyMs) {
    YulemerePage.stats.frames++;
    YulemerePage.stats.busyMs += busyMs;
  },

  yulemere_lock_keys__deps: ['$YulemerePage'],
  yulemere_lock_keys: function() {
    return YulemerePage.locks;
  },

  // The page builds its controls (index.html's offerCommand) from these.
  yulemere_page_command: function(group, key, description) {
    if (Module['offerCommand'])
      Module['offerCommand'](UTF8ToString(group), UTF8ToString(key), UTF8ToString(description));
  },

  // The page builds its settings form (index.html's offerSetting) from these.
  yulemere_page_setting: function(index, key, label, checkbox, min, max, initial) {
    if (Module['offerSetting']) {
      Module['offerSetting'](index, UTF8ToString(key), UTF8ToString(label), checkbox !== 0, min,
          max, initial);
    }
  },

  yulemere_toggle_fullscreen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  },
});
