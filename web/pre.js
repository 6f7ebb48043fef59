// Runs before the game starts (emcc --pre-js): the stored-settings folder comes from the
// browser's persistent storage (IndexedDB), and the game waits for it. Where the browser refuses
// storage (private mode, quota, no IndexedDB), the log says so once, the page shows a notice and
// the game plays on from its defaults, keeping its progress in memory until the page closes.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/persist';
  FS.mkdir(folder);
  Module.swimStorageKept = false;
  function refused(why) {
    out("[store] this browser keeps no settings (" + why + "); the game plays on from its defaults and keeps its progress only until the page closes");
    if (Module.onStorageRefused) Module.onStorageRefused(String(why));
  }
  var store = null;
  try {
    store = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) { /* a browser may refuse even the look */ }
  if (!store) {
    refused('the browser offers no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    refused(e && e.message ? e.message : e);
    return;
  }
  addRunDependency('swimrace-storage');
  var answered = false;
  function answer(err) {
    if (answered) return;
    answered = true;
    if (err) {
      refused(err && err.message ? err.message : err);
    } else {
      Module.swimStorageKept = true;
    }
    removeRunDependency('swimrace-storage');
  }
  // A storage that never answers must not keep the game from starting.
  setTimeout(function () { answer('the browser\'s storage did not answer within 5 s'); }, 5000);
  FS.syncfs(true, answer);
});
