#!/usr/bin/env python3
"""Writes the seed images for fuzz_serializer into corpus/serializer/.

Each seed is a tagged image: a count n, n (tag, offset) pairs with offsets
from the image's first byte, then the elements. The tags follow the fuzz
target's reader (1 int, 4 string, 5 map of sets, 6 nested node, ...).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "serializer")


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def string(b):
    return u32(len(b)) + b


def seq(items):
    return u32(len(items)) + b"".join(items)


def mapping(pairs):
    return u32(len(pairs)) + b"".join(k + v for k, v in pairs)


def image(elements):
    """elements: list of (tag, encoded bytes); tag 0 is not indexed."""
    indexed = [t for t, _ in elements if t != 0]
    head = 4 + 8 * len(indexed)
    data = b""
    index = b""
    for tag, enc in elements:
        if tag != 0:
            index += u32(tag) + u32(head + len(data))
        data += enc
    return u32(len(indexed)) + index + data


def nested(elements):
    img = image(elements)
    return u32(len(img)) + img


def leaf(number, names):
    return nested([(1, u32(number)), (2, seq([string(n) for n in names]))])


def node(ident, text, marks):
    return nested([
        (1, u32(ident)),
        (2, string(text)),
        (3, leaf(7, [b"a", b"\x83\x5c"])),
        (4, mapping([(string(k), seq([u32(x) for x in v])) for k, v in marks])),
    ])


def pair_any(number, text):
    return nested([(1, u32(number)), (2, string(text))])


SEEDS = {
    "empty": image([]),
    "scalars": image([(1, u32(-5)), (2, u32(0xFFFFFFFE)), (3, b"\x01"), (4, string(b"text")),
                      (14, b"\x7f"), (0, u32(42))]),
    "marks": image([(5, mapping([(string(b"main.iet"), seq([u32(1), u32(2), u32(9)])),
                                 (string(b""), seq([]))]))]),
    "nested": image([(6, node(3, b"\x82\xa0", [(b"k", [1, 2])])),
                     (7, seq([node(1, b"x", []), node(2, b"y", [(b"z", [5])])])),
                     (12, leaf(9, [b"p"]))]),
    "containers": image([(8, seq([string(b"message0"), string(b"message1")])),
                         (9, mapping([(u32(-1), seq([b"\x01", b"\x00"]))])),
                         (10, seq([pair_any(1, b"fade"), pair_any(2, b"move")])),
                         (11, mapping([(string(b"g.a"), string(b"1"))])),
                         (13, seq([b"\x01", b"\x02", b"\x03"]))]),
    "huge_counts": image([(5, u32(0xFFFFFFFF) + u32(1)), (7, u32(4000000000)),
                          (4, u32(0x7FFFFFFF) + b"ab")]),
    "bad_offsets": u32(2) + u32(1) + u32(4) + u32(4) + u32(1000) + u32(7),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name + ".bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
