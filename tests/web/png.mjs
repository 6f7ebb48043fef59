// Reads the PNG pictures the browser's screenshots give (8-bit RGB or RGBA, not interlaced)
// into { width, height, rgba }, so tests can look at their pixels.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG picture');
  let width = 0, height = 0, colourType = 0, depth = 0, interlace = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      interlace = body[12];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colourType];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not read here (depth ${depth}, colour type ${colourType})`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * channels];
      rgba[o + 1] = line[x * channels + 1];
      rgba[o + 2] = line[x * channels + 2];
      rgba[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

// The share of pixels inside a box (CSS pixels of the screenshot) whose colour is within
// `tolerance` of `rgb` in each channel.
export function shareOfColour(picture, box, rgb, tolerance = 24) {
  box = { x: Math.round(box.x), y: Math.round(box.y), w: Math.round(box.w), h: Math.round(box.h) };
  let hits = 0, all = 0;
  for (let y = Math.max(0, box.y); y < Math.min(picture.height, box.y + box.h); ++y) {
    for (let x = Math.max(0, box.x); x < Math.min(picture.width, box.x + box.w); ++x) {
      const o = (y * picture.width + x) * 4;
      ++all;
      if (Math.abs(picture.rgba[o] - rgb[0]) <= tolerance && Math.abs(picture.rgba[o + 1] - rgb[1]) <= tolerance &&
          Math.abs(picture.rgba[o + 2] - rgb[2]) <= tolerance) ++hits;
    }
  }
  return all ? hits / all : 0;
}
