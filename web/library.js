// JavaScript pieces linked into the game's script (emcc --js-library).
mergeInto(LibraryManager.library, {
  // The window draws at the device's pixel ratio, but at most twice the page's pixels: a phone
  // at ratio 3 or 4 would draw up to four times the pixels a player can tell apart, for nothing
  // but heat. SDL asks this for the canvas size on every resize and rotation.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    var cap = (typeof Module !== 'undefined' && Module.swimMaxPixelRatio) || 2.0;
    return Math.min(ratio, cap);
  },
});
