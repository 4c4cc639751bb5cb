#!/usr/bin/python3
"""Walks a save file without the engine's code: checks the header, the
tagged image and every nested image inside it, decodes the elements of a
slot by their kinds, and checks that each element's bytes end where the
next one begins and that map and set keys come in sorted order.

Prints the header and the element tags in the order they were written;
exits 1 with a message on the first fault."""
import struct
import sys

# Kinds of the slot elements: b byte, i integer, s string, n nested image,
# v:K vector of K, m:K:V map, set:K set.
SLOT = {
    1: "b", 19: "m:s:n", 2: "b", 65: "n", 36: "v:s", 3: "n", 4: "v:n", 6: "b", 51: "s", 7: "b",
    8: "i", 5: "i", 9: "i", 39: "i", 57: "b", 58: "b", 35: "v:s", 68: "b", 11: "s", 12: "v:s",
    63: "n", 13: "m:s:v:n", 14: "m:s:v:n", 59: "m:s:v:n", 60: "m:s:v:n", 15: "b", 16: "set:s",
    17: "b", 52: "b", 61: "b", 62: "s", 37: "set:s", 20: "m:s:n", 18: "m:s:n", 56: "m:i:n",
    33: "n", 34: "s", 38: "s", 50: "s", 69: "s", 70: "s", 24: "m:s:v:n", 25: "m:s:v:n",
    66: "m:s:n", 67: "m:s:n", 26: "m:s:v:n", 53: "m:s:n", 28: "b", 29: "n", 30: "n", 64: "v:s",
    31: "n",
}
SLOT.update({tag: "n" for tag in range(40, 50)})
GLOBAL = {1: "m:s:set:i", 2: "m:s:s"}
SYSTEM = {1: "m:s:s"}


class Fault(Exception):
    pass


def u32(data, at):
    if at < 0 or at + 4 > len(data):
        raise Fault("4 bytes wanted at %d of %d" % (at, len(data)))
    return struct.unpack_from("<I", data, at)[0]


def walk_image(data):
    """Checks a tagged image; returns [(tag, offset)] in offset order."""
    count = u32(data, 0)
    if 4 + 8 * count > len(data):
        raise Fault("index of %d entries does not fit %d bytes" % (count, len(data)))
    entries = []
    previous = None
    for k in range(count):
        tag, offset = struct.unpack_from("<II", data, 4 + 8 * k)
        if previous is not None and tag <= previous:
            raise Fault("index tags out of order: %d after %d" % (tag, previous))
        previous = tag
        if offset < 4 + 8 * count or offset > len(data):
            raise Fault("element %d at %d outside the image" % (tag, offset))
        entries.append((tag, offset))
    entries.sort(key=lambda e: e[1])
    return entries


def read_value(data, at, kind):
    """Decodes one value of kind at at; returns (end, key for ordering)."""
    if kind == "b":
        if at + 1 > len(data):
            raise Fault("byte past the end")
        return at + 1, data[at]
    if kind == "i":
        u32(data, at)
        return at + 4, struct.unpack_from("<i", data, at)[0]
    if kind == "s":
        n = u32(data, at)
        if at + 4 + n > len(data):
            raise Fault("string of %d bytes past the end" % n)
        return at + 4 + n, bytes(data[at + 4:at + 4 + n])
    if kind == "n":
        n = u32(data, at)
        if n < 4 or at + 4 + n > len(data):
            raise Fault("nested image of %d bytes at %d does not fit" % (n, at))
        walk_nested(data[at + 4:at + 4 + n])
        return at + 4 + n, None
    head, _, rest = kind.partition(":")
    if head in ("v", "set"):
        count = u32(data, at)
        at += 4
        keys = []
        for _ in range(count):
            at, key = read_value(data, at, rest)
            keys.append(key)
        if head == "set" and keys != sorted(keys):
            raise Fault("set entries out of order")
        return at, None
    if head == "m":
        key_kind, _, value_kind = rest.partition(":")
        count = u32(data, at)
        at += 4
        keys = []
        for _ in range(count):
            at, key = read_value(data, at, key_kind)
            at, _ = read_value(data, at, value_kind)
            keys.append(key)
        if keys != sorted(keys) or len(set(keys)) != len(keys):
            raise Fault("map keys out of order or repeated")
        return at, None
    raise Fault("unknown kind " + kind)


def walk_nested(data):
    """A nested image without a schema: its index must hold together."""
    entries = walk_image(data)
    ends = [offset for _, offset in entries[1:]] + [len(data)]
    for (tag, offset), end in zip(entries, ends):
        if offset > end:
            raise Fault("nested element %d overlaps the next" % tag)


def walk_file(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 8 or data[:3] != b"BOW":
        raise Fault("no header")
    kind = chr(data[3])
    version = struct.unpack_from("<I", data, 4)[0]
    if version // 100 != 10:
        raise Fault("version %d" % version)
    schema = {"S": SLOT, "G": GLOBAL, "X": SYSTEM}.get(kind)
    if schema is None:
        raise Fault("kind %r" % kind)
    image = data[8:]
    entries = walk_image(image)
    if entries and entries[0][1] != 4 + 8 * len(entries):
        raise Fault("gap between the index and the first element")
    ends = [offset for _, offset in entries[1:]] + [len(image)]
    for (tag, offset), end in zip(entries, ends):
        if tag not in schema:
            raise Fault("unknown element %d" % tag)
        stop, _ = read_value(image, offset, schema[tag])
        if stop != end:
            raise Fault("element %d ends at %d, the next begins at %d" % (tag, stop, end))
    if tag_of(entries, 65) is not None and image[tag_of(entries, 65):tag_of(entries, 65) + 8] != b"\x04\0\0\0\0\0\0\0":
        raise Fault("element 65 is not an empty image")
    return kind, version, [tag for tag, _ in entries]


def tag_of(entries, tag):
    for t, offset in entries:
        if t == tag:
            return offset
    return None


def main():
    try:
        for path in sys.argv[1:]:
            kind, version, tags = walk_file(path)
            print("%s %d %s" % (kind, version, " ".join(str(t) for t in tags)))
    except (Fault, struct.error) as fault:
        print("fault: %s" % fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
