#!/usr/bin/env python3
"""Writes pre-rendered font files (.rft) from a JSON description.

Usage: make-rft.py DESCRIPTION.json [OUTPUT]

The description is one object, or a list of objects. Each names the file
it makes with "path" (relative paths count from the folder of the
description), or, a single object only, OUTPUT is given instead. An object holds:

  "magic"    "rft0", "rft1", "rft2", "rft3", or any other text (written as
             is, to make files with a wrong magic)
  "info"     rft3 only: the information entry's text (entry 0)
  "ranges"   rft3 only: "utf8" or "sjis"; by default "utf8" exactly when the
             information text has CHARSET=UTF-8 in its [FONT] section
  "glyphs"   {code: glyph}; code is a number or "0x..." text. A glyph is
               {"grey": [width, height, "hex bytes, one per pixel"]}
               {"rgba": [width, height, "hex bytes, R G B A per pixel"]}
               {"raw": "hex bytes"}  or  {"text": "characters"}
             written as 8-bit grey / RGBA PNG images, or as the bytes given
  "records"  {code: [offset, size]}: records written as given instead of
             pointing at a glyph (hostile files); an offset may be "end"
             (the file size before "truncate" applies)
  "table_records"  write only the first n records of the table
  "truncate" cut the finished file to this many bytes
  "append"   hex bytes added after the entries

Entries follow the table in the order of their codes. Records without a
glyph are (0, 0). The record of code c lies at 4 + 8 * i, where i counts the
codes of all earlier ranges plus c minus the start of its range.
"""
import json
import os
import struct
import sys
import zlib

SJIS_RFT0 = [(0x21, 0x7E), (0xA1, 0xDF), (0x8141, 0x9FFC), (0xE040, 0xEAA4), (0xF040, 0xF9FC)]
SJIS_RFT1 = [(0x21, 0x7E), (0xA1, 0xDF), (0x8140, 0x9FFC), (0xE040, 0xEAA4), (0xF040, 0xF9FC)]
SJIS_RFT3 = [(0, 0)] + SJIS_RFT1
UTF8_RFT3 = [(0, 0), (0x21, 0x7E), (0x80, 0xD7FF), (0xE000, 0xFFFF)]


def code_of(key):
    return int(key, 0) if isinstance(key, str) else int(key)


def record_index(ranges, code):
    before = 0
    for start, end in ranges:
        if start <= code <= end:
            return before + code - start
        before += end - start + 1
    raise ValueError("code 0x%X has no record in these ranges" % code)


def record_count(ranges):
    return sum(end - start + 1 for start, end in ranges)


def info_is_utf8(text):
    section = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section == "FONT" and "=" in line:
            key, value = line.split("=", 1)
            if key.strip() == "CHARSET":
                return value.strip() == "UTF-8"
    return False


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, channels, pixels):
    if len(pixels) != width * height * channels:
        raise ValueError("%dx%d image needs %d bytes, has %d" % (width, height, width * height * channels, len(pixels)))
    colour_type = {1: 0, 4: 6}[channels]
    row = width * channels
    raw = b"".join(b"\0" + pixels[y * row:(y + 1) * row] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw))
            + png_chunk(b"IEND", b""))


def glyph_bytes(glyph):
    if "grey" in glyph:
        w, h, hexbytes = glyph["grey"]
        return png(w, h, 1, bytes.fromhex(hexbytes))
    if "rgba" in glyph:
        w, h, hexbytes = glyph["rgba"]
        return png(w, h, 4, bytes.fromhex(hexbytes))
    if "raw" in glyph:
        return bytes.fromhex(glyph["raw"])
    if "text" in glyph:
        return glyph["text"].encode("utf-8")
    raise ValueError("glyph needs grey, rgba, raw or text: %r" % (glyph,))


def ranges_of(desc):
    magic = desc["magic"]
    if magic == "rft0":
        return SJIS_RFT0
    if magic in ("rft1", "rft2"):
        return SJIS_RFT1
    choice = desc.get("ranges")
    if choice is None:
        choice = "utf8" if info_is_utf8(desc.get("info", "")) else "sjis"
    return UTF8_RFT3 if choice == "utf8" else SJIS_RFT3


def build(desc):
    magic = desc["magic"].encode("latin-1")
    ranges = ranges_of(desc)
    count = record_count(ranges)
    written = min(count, desc.get("table_records", count))

    entries = {}
    if "info" in desc:
        entries[0] = desc["info"].encode("utf-8")
    for key, glyph in desc.get("glyphs", {}).items():
        entries[code_of(key)] = glyph_bytes(glyph)

    records = [(0, 0)] * count
    data = b""
    at = len(magic) + 8 * written
    for code in sorted(entries):
        records[record_index(ranges, code)] = (at + len(data), len(entries[code]))
        data += entries[code]
    data += bytes.fromhex(desc.get("append", ""))
    total = at + len(data)
    for key, (offset, size) in desc.get("records", {}).items():
        records[record_index(ranges, code_of(key))] = (total if offset == "end" else offset, size)

    table = b"".join(struct.pack("<ii", o, s) for o, s in records[:written])
    out = magic + table + data
    if "truncate" in desc:
        out = out[:desc["truncate"]]
    return out


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        description = json.load(f)
    base = os.path.dirname(os.path.abspath(argv[1]))
    if isinstance(description, list):
        if len(argv) == 3:
            sys.stderr.write("a list of files names its own paths\n")
            return 2
        jobs = [(os.path.join(base, d["path"]), d) for d in description]
    elif len(argv) == 3:
        jobs = [(argv[2], description)]
    elif "path" in description:
        jobs = [(os.path.join(base, description["path"]), description)]
    else:
        sys.stderr.write("a description without path needs OUTPUT\n")
        return 2
    for path, desc in jobs:
        folder = os.path.dirname(path)
        if folder:
            os.makedirs(folder, exist_ok=True)
        with open(path, "wb") as f:
            f.write(build(desc))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
