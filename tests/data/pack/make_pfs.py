#!/usr/bin/env python3
"""Writes a .pfs archive with nothing but the struct module.

This writer shares no code with the engine, so a mistake made the same way
in the engine's reader and writer still shows when the engine reads what
this script wrote. Member data is laid out differently from the engine's
writer on purpose: in reverse order, with filler bytes between members.

usage: make_pfs.py OUT --version N [--key HEX] [--exe header|tail]
                   NAME=PATH ...
NAME is taken as raw bytes (as the file system gave it to us).
"""
import argparse
import os
import struct
import sys

DEFAULT_KEY = b"Corvane pf3 scramble"  # the engine's built-in pf3 key
STUB_SIZE = 64  # a fake DOS header; only "MZ" and byte 28 matter


def u32(v):
    return struct.pack("<I", v)


def serial_string(b):
    return u32(len(b)) + b


def index_block(version, entries):
    """A serialiser image with an empty tag index, then one map element."""
    body = u32(len(entries))
    for name, offset, size in entries:
        body += serial_string(name)
        if version == 1:
            body += u32(offset) + u32(size)
        else:
            # nested header: its own empty index, container (ignored), offset, size
            nested = u32(0) + serial_string(b"ignored-container.pfs") + u32(offset) + u32(size)
            body += u32(len(nested)) + nested
    return u32(0) + body


def build(version, key, members, start):
    """members: list of (name bytes, data bytes). Returns archive bytes
    whose magic will sit at file position start."""
    filler = b"\xee" * 5
    # The index length does not depend on offsets, so lay out with zeros first.
    def header(entries):
        if version == 0:
            out = u32(len(entries))
            for name, offset, size in entries:
                if len(name) >= 260:
                    raise SystemExit("name too long for pf0")
                out += name.ljust(260, b"\0") + u32(offset - start) + u32(size)
        else:
            block = index_block(version, entries)
            if version == 3:
                block = bytes(b ^ key[i % 20] for i, b in enumerate(block))
            out = u32(len(block)) + block
        return b"pf" + str(version).encode() + out

    provisional = header([(n, start, len(d)) for n, d in members])
    position = start + len(provisional)
    placed = {}
    data = b""
    for name, content in reversed(members):
        data += filler
        position += len(filler)
        placed[name] = position
        data += content
        position += len(content)
    final = header([(n, placed[n], len(d)) for n, d in members])
    assert len(final) == len(provisional)
    return final + data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--version", type=int, required=True, choices=[0, 1, 2, 3])
    ap.add_argument("--key", default=None)
    ap.add_argument("--exe", choices=["header", "tail"], default=None)
    ap.add_argument("members", nargs="*")
    args = ap.parse_intermixed_args()
    key = bytes.fromhex(args.key) if args.key else DEFAULT_KEY
    if len(key) != 20:
        raise SystemExit("key must be 20 bytes")
    members = []
    for spec in args.members:
        raw = os.fsencode(spec)
        name, _, path = raw.partition(b"=")
        with open(path, "rb") as f:
            members.append((name, f.read()))

    if args.exe is None:
        out = build(args.version, key, members, 0)
    else:
        stub = bytearray(b"MZ" + b"\x90" * (STUB_SIZE - 2))
        start = STUB_SIZE
        stub[28:32] = u32(start if args.exe == "header" else 0)
        out = bytes(stub) + build(args.version, key, members, start)
        if args.exe == "tail":
            out += u32(start)
    with open(args.out, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    sys.exit(main())
