// The game's page: checks that the browser can run the game, shows the loading bar while the
// game's files download, starts the game full-page, and carries what SDL does not between the
// browser and the game: the phone's back gesture, tilt, full screen and landscape on the first
// touch, and a notice when the browser keeps no progress.
//
// The address may name a start for tests and links (the same options as the game's command
// line, each checked here and again by the game):
//   ?scene=N  ?input=NAME.input (a replay shipped in assets/levels)  ?dt=S  ?frames=N
//   ?dump=NAME.json (written to /tmp/NAME.json when the run ends)  ?platform=android|iphone|desktop
//   ?ads=fill|fail|none  ?look=auto|full|light  ?storage=off (play as a browser that refuses storage does)
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var barFill = document.getElementById('bar-fill');
  var loadingText = document.getElementById('loading-text');
  var problem = document.getElementById('problem');
  var notice = document.getElementById('notice');

  // What tests and tools can read: the log, when the first frame was drawn, how the run ended.
  var page = (window.swimrace = {
    log: [],
    startedAt: performance.now(),
    firstFrameAt: null,
    ended: null,
    problem: null,
    storageRefused: null,
  });
  var kMaxLogLines = 20000;

  function logLine(text) {
    if (page.log.length < kMaxLogLines) page.log.push(text);
    console.log(text);
  }

  function showProblem(title, text) {
    if (page.problem) return;  // the first cause is the one to read
    page.problem = title + ': ' + text;
    document.getElementById('problem-title').textContent = title;
    document.getElementById('problem-text').textContent = text;
    loading.hidden = true;
    problem.hidden = false;
    console.error(page.problem);
  }
  document.getElementById('problem-reload').addEventListener('click', function () {
    location.reload();
  });

  function showNotice(text, seconds) {
    notice.textContent = text;
    notice.hidden = false;
    if (seconds) setTimeout(function () { notice.hidden = true; }, seconds * 1000);
  }

  // ---- the start the address asks for -------------------------------------------------------
  function platformOfThisDevice() {
    var ua = navigator.userAgent || '';
    if (/Android/i.test(ua)) return 'android';
    if (/iPhone|iPad|iPod/i.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1)) return 'iphone';
    return 'desktop';
  }

  function argumentsFromAddress(params) {
    var args = [];
    var rules = {
      scene: /^\d{1,3}$/,
      frames: /^\d{1,9}$/,
      dt: /^\d*\.?\d+$/,
      input: /^[A-Za-z0-9_-]{1,80}\.input$/,
      dump: /^[A-Za-z0-9_-]{1,80}\.json$/,
      platform: /^(android|iphone|desktop|editor)$/,
      ads: /^(fill|fail|none)$/,
      look: /^(auto|full|light)$/,
    };
    var bad = [];
    Object.keys(rules).forEach(function (name) {
      var value = params.get(name);
      if (value === null) return;
      if (!rules[name].test(value)) {
        bad.push(name);
        return;
      }
      if (name === 'input') value = '/assets/levels/' + value;
      if (name === 'dump') value = '/tmp/' + value;
      args.push('--' + name, value);
    });
    if (params.get('platform') === null) args.push('--platform', platformOfThisDevice());
    return { args: args, bad: bad };
  }

  var params = new URLSearchParams(location.search);
  var start = argumentsFromAddress(params);
  if (start.bad.length) {
    showProblem('This address does not name a start of the game',
                'These parts of it are not understood: ' + start.bad.join(', ') + '.');
    return;
  }

  // ---- what the browser must have ------------------------------------------------------------
  function hasWebGL2() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGL2RenderingContext && probe.getContext('webgl2'));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object') {
    showProblem('This browser cannot run Swimrace', 'It has no WebAssembly. Please use a current browser.');
    return;
  }
  if (!hasWebGL2()) {
    showProblem('This browser cannot draw Swimrace',
                'It has no WebGL 2, or it is turned off (in the browser\'s settings, or by its graphics driver). ' +
                'Please use a current browser with hardware acceleration on.');
    return;
  }

  // ---- sound: browsers start it only inside a player's gesture ----------------------------
  // The game's sound runs in audio contexts the browser keeps suspended until a gesture. The
  // game's own sources play on meanwhile (the menu's music keeps its place); each touch, click
  // or key resumes any context still suspended. touchstart is no gesture for the browser,
  // touchend is, so listening here covers phones, where SDL swallows the mouse events a touch
  // would make.
  var audioContexts = (page.audioContexts = []);
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Real = window[name];
    if (typeof Real !== 'function') return;
    var Recorded = function (options) {
      var ctx = new Real(options);
      audioContexts.push(ctx);
      return ctx;
    };
    Recorded.prototype = Real.prototype;
    window[name] = Recorded;
  });
  function resumeSound() {
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
  }
  ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  // ---- the first touch: full screen, landscape, tilt, the back gesture ----------------------
  var gestureSeen = false;
  function listenToTilt() {
    window.addEventListener('devicemotion', function (e) {
      var g = e.accelerationIncludingGravity;
      if (!g || g.x === null || !Module._swim_web_tilt) return;
      Module._swim_web_tilt(g.x, g.y, g.z);
    });
  }
  function firstGesture(e) {
    if (gestureSeen) return;
    gestureSeen = true;
    // The back gesture steps back in the page's history: one entry of our own takes it, and is
    // put back each time. Browsers honour entries made after a user's gesture.
    history.pushState({ swimrace: true }, '');
    var touch = e.pointerType === 'touch' || e.type === 'touchend';
    if (touch) {
      var root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement) {
        root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        }).catch(function () { /* the browser says no: the game plays in the page as it is */ });
      }
    }
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') listenToTilt();
      }).catch(function () {});
    } else if (typeof DeviceMotionEvent !== 'undefined') {
      listenToTilt();
    }
  }
  window.addEventListener('pointerup', firstGesture, true);
  window.addEventListener('touchend', firstGesture, true);
  window.addEventListener('keydown', firstGesture, true);
  window.addEventListener('popstate', function () {
    if (Module._swim_web_back) Module._swim_web_back();
    history.pushState({ swimrace: true }, '');
  });

  // A page that goes away or out of sight saves what the game has not saved yet.
  function flush() {
    if (Module._swim_web_flush) Module._swim_web_flush();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  // ---- the game ------------------------------------------------------------------------------
  var downloadFailed = function (what) {
    showProblem('Swimrace could not be downloaded',
                'A file of the game did not arrive (' + what + '). Check the connection and try again.');
  };
  function failedWhileStarting(text) {
    if (/NetworkError|responseURL|: http|Failed to fetch|download|both async and sync fetching/i.test(text)) downloadFailed(text);
    else if (!page.firstFrameAt) showProblem('Swimrace stopped while starting', text);
  }
  window.addEventListener('error', function (e) {
    failedWhileStarting(String((e && e.message) || e));
  });
  // The game's wasm is fetched by a promise: its failure arrives here.
  window.addEventListener('unhandledrejection', function (e) {
    var why = e && e.reason;
    failedWhileStarting(String((why && why.message) || why));
  });

  var Module = (window.Module = {
    canvas: canvas,
    arguments: start.args,
    swimMaxPixelRatio: 2,
    print: logLine,
    printErr: function (text) {
      logLine(text);
    },
    // emscripten reports the data download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        var done = Number(m[1]), total = Number(m[2]);
        var share = total > 0 ? done / total : 0;
        barFill.style.width = (100 * share).toFixed(1) + '%';
        loadingText.textContent = 'Loading… ' + Math.round(100 * share) + '%';
      } else if (text) {
        loadingText.textContent = 'Starting…';
      }
    },
    onAbort: function (what) {
      var text = String(what);
      failedWhileStarting(text);
      if (!page.problem) showProblem('Swimrace stopped', text);
    },
    onStorageRefused: function (why) {
      page.storageRefused = why;
      showNotice('This browser keeps no progress here (private mode or storage turned off): ' +
                 'won levels stay open only until the page closes.', 12);
    },
    onFirstFrame: function () {
      page.firstFrameAt = performance.now();
      loading.hidden = true;
    },
    onGameEnded: function (status) {
      page.ended = { status: status };
    },
  });
  if (params.get('storage') === 'off') {
    // Plays as a browser without storage does: IndexedDB is not there.
    try {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    } catch (e) { /* the browser would not let it go */ }
  }

  var script = document.createElement('script');
  script.src = 'swimrace.js';
  script.async = true;
  script.onerror = function () {
    downloadFailed('swimrace.js');
  };
  document.body.appendChild(script);
})();
