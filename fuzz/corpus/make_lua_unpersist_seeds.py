#!/usr/bin/env python3
"""Writes the seeds for fuzz_lua_unpersist into corpus/lua_unpersist/.

Each seed is pluto data in our format: the signature "CVP\\x01", then one
value (tag byte and body; see src/lua/pluto_format.h).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "lua_unpersist")
SIG = b"CVP\x01"
NIL, FALSE, TRUE, NUMBER, STRING, TABLE, REF, PERM = range(8)


def num(v):
    return bytes([NUMBER]) + struct.pack("<d", v)


def s(b):
    return bytes([STRING]) + struct.pack("<I", len(b)) + b


def table(pairs, meta=bytes([NIL])):
    return bytes([TABLE]) + meta + b"".join(k + v for k, v in pairs) + bytes([NIL])


def ref(n):
    return bytes([REF]) + struct.pack("<I", n)


SEEDS = {
    "scalars": table([(num(1), num(2.5)), (num(2), s(b"text")), (s(b"flag"), bytes([TRUE]))]),
    "cycle": table([(s(b"self"), ref(0)), (s(b"child"), table([(s(b"up"), ref(0))]))]),
    "metatable": table([(s(b"a"), table([], meta=ref(0)))], meta=table([(s(b"m"), num(1))])),
    "permanents": table([(s(b"f"), bytes([PERM]) + s(b"fn")), (s(b"t"), bytes([PERM]) + num(1))]),
    "empty": bytes([NIL]),
}

os.makedirs(OUT, exist_ok=True)
for name, body in SEEDS.items():
    with open(os.path.join(OUT, name + ".bin"), "wb") as f:
        f.write(SIG + body)
