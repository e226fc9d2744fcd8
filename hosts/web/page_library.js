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

    // The stored folder: {name: text}, or null when nothing is stored.
    // Anything else is not what this page writes: it is kept aside under a
    // name of its own, never destroyed, and the page says so.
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
            return name !== '' && name !== '.' && name !== '..' && name.indexOf('/') < 0 &&
                typeof files[name] === 'string';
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

    // What to store of one file: this page's changes since it last read or
    // wrote the storage, put into what another page of the site may have
    // stored meanwhile. The program rewrites whole key lines, so each line
    // that changed here replaces the same key's first line there.
    merged: function(base, mine, theirs) {
      if (theirs === undefined || theirs === base || base === undefined) return mine;
      if (mine === base) return theirs;
      var baseLines = base.split('\n'), mineLines = mine.split('\n');
      if (baseLines.length !== mineLines.length) return mine;
      var theirLines = theirs.split('\n');
      var keyOf = function(line) {
        var equals = line.indexOf('=');
        return equals < 0 ? null : line.substring(0, equals).replace(/ +$/, '').toLowerCase();
      };
      for (var i = 0; i < mineLines.length; i++) {
        if (mineLines[i] === baseLines[i]) continue;
        var key = keyOf(mineLines[i]);
        if (key === null) continue;
        for (var j = 0; j < theirLines.length; j++) {
          if (keyOf(theirLines[j]) === key) {
            theirLines[j] = mineLines[i];
            break;
          }
        }
      }
      return theirLines.join('\n');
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

    // Reads the stored folder again and writes back this page's changes,
    // under a lock that every page of the site takes for it, so that two
    // pages never undo each other's changes. What another page stored comes
    // into this page's files too.
    save: function(directory) {
      var store = function() {
        var files = YulemerePage.readStored(directory) || {};
        var kept = {};
        FS.readdir(directory).forEach(function(name) {
          var path = directory + '/' + name;
          if (!FS.isFile(FS.stat(path).mode)) return;
          var mine = YulemerePage.readText(path);
          var text = YulemerePage.merged(YulemerePage.stored[name], mine, files[name]);
          if (text !== mine) YulemerePage.writeText(path, text);
          files[name] = kept[name] = text;
        });
        // A file this page removed is removed there too.
        Object.keys(YulemerePage.stored).forEach(function(name) {
          if (!(name in kept) && files[name] === YulemerePage.stored[name]) delete files[name];
        });
        try {
          localStorage.setItem(YulemerePage.storageKey(directory), JSON.stringify(files));
          YulemerePage.stored = kept;
        } catch (e) {
          if (!YulemerePage.storageFull) {
            YulemerePage.notice('The browser\'s storage for this site is full: the ' +
                'settings of this run are not kept.');
          }
          YulemerePage.storageFull = true;
        }
      };
      if (navigator.locks && !YulemerePage.hiding) {
        navigator.locks.request(YulemerePage.storageKey(directory), store);
      } else {
        store();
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
    var files = YulemerePage.readStored(directory);
    if (!files) return;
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
