#!/usr/bin/env python3
"""Writes the seed corpus of the pile-file fuzzers from the documented byte layouts."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = "2010年05月06日".encode("gbk")


def text(b, width):
    return b[:width].ljust(width, b"\0")


def middle(flaw_count, blow):
    # pile type .. defect count (114 bytes)
    return (struct.pack("<hhfhhfhhhfh", 0, 800, 12.0, 3800, 4, 20.0, 0, 1, 1, 1.0, 1)
            + struct.pack("<hhhhhfhhh", 1, -2, blow, 0, 0, 1.0, 0, 0, 3700)
            + b"\0" * 8
            + struct.pack("<hhhffhffhhfh", 1, 5, 2, 100.0, 1500.0, 0, 2.0, 1.0, 0, 0, 0.0, 0)
            + b"\0" * 12
            + struct.pack("<fhfh", 1.0, 1, 6.0, flaw_count))


def flaws(n):
    return b"".join(struct.pack("<hfh", i % 7, 1.0 + i, i % 3) for i in range(n))


def header(version, blow=2, nflaws=2):
    if version is None:
        marks = flaws(nflaws) + struct.pack("<hfh", -1, 0.0, 0) * (10 - nflaws)
        return (text(b"OLD", 10) + text(b"Proj", 10) + text(b"P1", 10) + text(DATE, 16)
                + middle(nflaws, blow) + marks + struct.pack("<hh", 1, 30) + b"\0" * 16)
    h = (text(version, 10) + text(b"Project", 50) + text(b"P-12", 20) + text(b"", 100)
         + struct.pack("<h", 1) + text(DATE, 16) + text(b"", 20) + text(DATE, 16)
         + middle(nflaws, blow) + struct.pack("<hh", 1, 0) + flaws(nflaws)
         + struct.pack("<hh", 1, 30) + b"\0" * 16)
    if version == b"K4WV3.00":
        h += struct.pack("<hhhh", 10, 20, 30, 0) + b"\0" * 64 + b"\0" * 100
    return h


def wave(a, processed, samples, fft=8):
    w = struct.pack("<hfhhfhh", len(samples), 1.0, 1, 1, 4.0, 0, 1)
    if a >= 2:
        w += struct.pack("<fffhf", 1.0, 1.0, 0.0, 1, 0.0) + b"\0" * 34 + struct.pack("<h", fft)
    w += b"".join(struct.pack("<f", s) for s in samples)
    if processed:
        w += struct.pack("<h", 1) + struct.pack("<5f", 50.0, -1, -1, -1, -1)
        if a >= 1:
            n = 512 if a == 1 else fft // 2
            w += struct.pack("<fff", 9.7, 50.0, 1.0) + struct.pack("<f", 0.5) * n + struct.pack("<hh", 1, 1)
    return w


def pile_file(version, a):
    samples = [0.0, 1.0, -1.0, 0.5]
    body = header(version)
    if a >= 1:
        body += struct.pack("<h", 2)
    for processed in (False, True):
        for _ in range(2):
            body += wave(a, processed, samples)
    return body


def rec(tag, payload, length=None):
    return struct.pack("<HH", tag, len(payload) if length is None else length) + payload


def trec(tag, s):
    p = s.encode("utf-16-le")
    return rec(tag, p, len(s))


def block(values):
    return rec(0x508, struct.pack("<i", len(values))) + b"".join(struct.pack("<d", v) for v in values)


CHECKS = rec(0x501, b"") + rec(0x401, b"") + rec(0x301, b"")


def pte_per_block():
    head = (trec(0x102, "2, 0, 0, 0") + trec(0x202, "Project") + trec(0x303, "A-7")
            + rec(0x403, struct.pack("<d", 4000.0)) + rec(0x404, struct.pack("<d", 12.0))
            + rec(0x414, struct.pack("<d", 20000.0)) + rec(0x504, struct.pack("<i", 100))
            + rec(0x503, struct.pack("<8H", 2015, 3, 2, 4, 13, 14, 15, 0))
            + rec(0x408, struct.pack("<d", 2.0)) + rec(0x606, struct.pack("<d", 0.001)))
    return head + block([0.1, 0.2, 0.3, 0.4]) + CHECKS + block([0.5, 0.6]) + CHECKS


def pte_lead():
    return (trec(0x102, "1, 4, 3, 0") + rec(0x204, b"abcd") + rec(0x406, struct.pack("<h", 2))
            + block([9.0]) + rec(0x502, b"") + rec(0x401, b"") + rec(0x301, b"")
            + block([1.0, 2.0]) + rec(0x506, struct.pack("<d", 2.0)) + block([3.0]))


def write(kind, name, data):
    with open(os.path.join(HERE, "corpus", kind, name), "wb") as f:
        f.write(data)


def main():
    for kind in ("qev", "pte"):
        os.makedirs(os.path.join(HERE, "corpus", kind), exist_ok=True)
    write("qev", "v3.qev", pile_file(b"K4WV3.00", 3))
    write("qev", "v2.qev", pile_file(b"K4WV2.00", 2))
    write("qev", "v1.qev", pile_file(b"K4WV1.00", 1))
    write("qev", "v0.qev", pile_file(None, 0))
    write("qev", "header-only.qev", header(b"K4WV3.00", 0, 0) + struct.pack("<h", 0))
    write("pte", "per-block.pte", pte_per_block())
    write("pte", "lead-block.pte", pte_lead())


if __name__ == "__main__":
    main()
