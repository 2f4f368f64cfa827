#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers from the documented byte layouts."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = "2010年05月06日".encode("gbk")


def text(b, width):
    return b[:width].ljust(width, b"\0")


# The saved processing steps: integrate, smoothing points, filter kind, low and high cut-off,
# amplification kind, factor and start, rotation, wavelet mode and factor, DC removal.
STEPS = (1, 5, 2, 100.0, 1500.0, 0, 2.0, 1.0, 0, 0, 0.0, 0)


def middle(flaw_count, blow, samples=4, interval=20.0, sensor=1, steps=STEPS):
    # pile type .. defect count (114 bytes)
    return (struct.pack("<hhfhhfhhhfh", 0, 800, 12.0, 3800, samples, interval, 0, 1, sensor, 1.0, 1)
            + struct.pack("<hhhhhfhhh", 1, -2, blow, 0, 0, 1.0, 0, 0, 3700)
            + b"\0" * 8
            + struct.pack("<hhhffhffhhfh", *steps)
            + b"\0" * 12
            + struct.pack("<fhfh", 1.0, 1, 6.0, flaw_count))


def flaws(n):
    return b"".join(struct.pack("<hfh", i % 7, 1.0 + i, i % 3) for i in range(n))


def header(version, blow=2, nflaws=2, **processing):
    if version is None:
        marks = flaws(nflaws) + struct.pack("<hfh", -1, 0.0, 0) * (10 - nflaws)
        return (text(b"OLD", 10) + text(b"Proj", 10) + text(b"P1", 10) + text(DATE, 16)
                + middle(nflaws, blow, **processing) + marks + struct.pack("<hh", 1, 30) + b"\0" * 16)
    h = (text(version, 10) + text(b"Project", 50) + text(b"P-12", 20) + text(b"", 100)
         + struct.pack("<h", 1) + text(DATE, 16) + text(b"", 20) + text(DATE, 16)
         + middle(nflaws, blow, **processing) + struct.pack("<hh", 1, 0) + flaws(nflaws)
         + struct.pack("<hh", 1, 30) + b"\0" * 16)
    if version == b"K4WV3.00":
        h += struct.pack("<hhhh", 10, 20, 30, 0) + b"\0" * 64 + b"\0" * 100
    return h


def wave(a, processed, samples, fft=8, reserved=b""):
    w = struct.pack("<hfhhfhh", len(samples), 1.0, 1, 1, 4.0, 0, 1)
    if a >= 2:
        w += struct.pack("<fffhf", 1.0, 1.0, 0.0, 1, 0.0) + text(reserved, 34) + struct.pack("<h", fft)
    w += b"".join(struct.pack("<f", s) for s in samples)
    if processed:
        w += struct.pack("<h", 1) + struct.pack("<5f", 50.0, -1, -1, -1, -1)
        if a >= 1:
            n = 512 if a == 1 else fft // 2
            w += struct.pack("<fff", 9.7, 50.0, 1.0) + struct.pack("<f", 0.5) * n + struct.pack("<hh", 1, 1)
    return w


def pile_file(version, a, values=(0.0, 1.0, -1.0, 0.5), reserved=(), **processing):
    # reserved: the reserved bytes of the processed waves, in order; zeros where not given.
    body = header(version, **processing)
    if a >= 1:
        body += struct.pack("<h", 2)
    for processed in (False, True):
        for i in range(2):
            block = reserved[i] if processed and i < len(reserved) else b""
            body += wave(a, processed, values, reserved=block)
    return body


# A blow as the board records it: the head pulse, the toe echo and a little ripple.
def blow(n, echo=0.3):
    def pulse(i, at):
        return math.sin(math.pi * (i - at) / 20.0) if at <= i <= at + 20 else 0.0
    return [pulse(i, 90) + echo * pulse(i, 400) + 0.002 * math.sin(i * 1.7) for i in range(n)]


# The processing seeds: the choice byte, then a pile of two 600-sample blows whose header
# switches the steps on in different ways.
def process_inputs():
    def pile(choice, interval=20.0, sensor=2, steps=STEPS, samples=None):
        s = blow(600) if samples is None else samples
        return bytes([choice]) + pile_file(b"K4WV3.00", 3, s, samples=len(s), interval=interval, sensor=sensor,
                                           steps=steps)
    return {
        "every-step.bin": pile(0x00, steps=(1, 5, 2, 100.0, 1500.0, 0, 3.0, 1.0, 5, 1, 1.5, 1)),
        "velocity-lowpass-full-scale.bin": pile(0x0A, sensor=1, steps=(0, 0, 0, 0.0, 2000.0, 2, 1.0, 0.0, 0, 1, 0.5, 1)),
        "highpass-linear.bin": pile(0x14, steps=(1, 9, 1, 50.0, 0.0, 1, 4.0, 2.0, -10, 1, 8.0, 0)),
        "no-interval.bin": pile(0x06, interval=0.0, steps=(1, 5, 2, 100.0, 1500.0, 0, 3.0, 1.0, 5, 1, 1.5, 1)),
        "four-samples.bin": pile(0x18, samples=[0.0, 1.0, -1.0, 0.5]),
        "tagged.bin": b"\x01" + pte_per_block(),
    }


# The alignment's fields in a processed wave's reserved bytes: the shift (bytes 0 and 1); with
# byte 10 set to 1, the own head time in ms (2 to 5) and the largest magnitude moved out (6 to
# 9). Two 256-sample blows at 52 us (a 13.3 ms record, both heads shown at 1 ms), the first
# wave's fields as the case has them, the second's true of it: each must read as a wave without
# what cannot be true, and be written back so.
def alignment(shift, own=None, dropped=0.0, bits=None):
    if bits is not None:
        return struct.pack("<h", shift) + struct.pack("<II", *bits) + b"\x01"
    if own is None:
        return struct.pack("<h", shift)
    return struct.pack("<hff", shift, own, dropped) + b"\x01"


ALIGN_INTERVAL = 52.0


def alignment_inputs():
    moved = 1.0 - 3 * ALIGN_INTERVAL / 1000.0  # the own head of a wave moved 3 samples
    true = alignment(3, moved, 0.5)
    cases = {
        "kept": alignment(3, moved, 0.5),
        "shift-alone": alignment(3),
        "peak-1e38": alignment(3, moved, 1e38),
        "own-1e30": alignment(0, 1e30),
        "own-minus-5": alignment(3, -5.0, 0.5),
        "own-1000": alignment(3, 1000.0, 0.5),
        "own-after-shown": alignment(3, 1.2, 0.5),
        "text": struct.pack("<h", 0) + b"ABCDEFGH\x01",
        "no-shift-plausible": alignment(0, 0.5, 3.0),
        "nan-inf": alignment(3, bits=(0x7FC00000, 0x7F800000)),
        "snan-minus-inf": alignment(3, bits=(0xFF800000, 0x7F800001)),
    }
    return {name: pile_file(b"K4WV3.00", 3, blow(256), reserved=(block, true), samples=256, interval=ALIGN_INTERVAL,
                            sensor=2)
            for name, block in cases.items()}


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


# PIT record: labels, three floats, 1024 samples, wave number, two floats, head index,
# five texts, time, a value, eight floats, reserved (2500 bytes).
def pit_record(n):
    labels = [b"PILE-%03d" % n, b"        ", b"Descrip ", b"Infor   ", b"ABCDEFGH"]
    r = b"".join(labels) + struct.pack("<fff", 12.5 + n, 3700.0, 20000.0)
    r += b"".join(struct.pack("<h", (i * 37 % 2001) - 1000) for i in range(1024))
    r += struct.pack("<hffi", n + 1, 0.5, 2.0e-3, 70)
    r += b"".join(text(t, 20) for t in (b"KVN", b"Project", b"P-%d" % n, b"Description", b"Information"))
    r += b"23:59:58" + struct.pack("<i", -7) + struct.pack("<8f", *[i + 0.25 for i in range(8)])
    return r + text(b"tail", 242)


# Print block: the fields up to the item count (1116 bytes), the count, the ids, the tail.
def print_block(ids, count=None):
    head = struct.pack("<22i", 20, 15, 20, 15, 5, 0, 0, 0, 210, 297, 5, 1, 2, 2, 1, 0, 1, 0, 0, 0, 0, 0)
    head += struct.pack("<hh", 1, 1) + b"\0" * 46 + struct.pack("<7i", 1, 0, 0, 1, 1, 0, 5)
    head += text(b"Header text", 200) + struct.pack("<3i", 1, 2, 5) + text(b"Footer", 200)
    head += text("黑体".encode("gbk"), 20) + b"\0" * 50 + struct.pack("<5i", 1, 1, 1, 1, 1)
    head += text("楷体".encode("gbk"), 20) + struct.pack("<2i", 3, 0)
    head += b"".join(text(b"content %d" % i, 50) for i in range(6))
    head += b"".join(text(b"title %d" % i, 20) for i in range(6))
    assert len(head) == 1116
    n = len(ids) if count is None else count
    return head + struct.pack("<i", n) + b"".join(struct.pack("<I", i) for i in ids) + struct.pack("<h", 1) + b"\0" * 98


# The framework's collections: a count (word, or 0xFFFF and a double word), then elements;
# strings wide (FF FE FF, length, UTF-16) or narrow (length byte, bytes).
def count(n, wide=False):
    return struct.pack("<HI", 0xFFFF, n) if wide else struct.pack("<H", n)


def wide_string(s):
    return b"\xFF\xFE\xFF" + struct.pack("<B", len(s)) + s.encode("utf-16-le")


def narrow_string(s):
    return struct.pack("<B", len(s)) + s


BINARY = b"\x00"  # first byte of a registry input: bit 3 clear, a binary value


def registry_inputs():
    return {
        "strings.bin": BINARY + count(3) + wide_string("Recent") + narrow_string(b"de") + wide_string("项目"),
        "bytes.bin": BINARY + count(4, wide=True) + bytes([1, 2, 3, 255]),
        "words.bin": BINARY + count(2) + struct.pack("<HH", 7, 65535),
        "point.bin": BINARY + count(5) + struct.pack("<5I", 120, 0xFFFFFFF6, 0, 0, 0),
        "rect.bin": BINARY + count(5) + struct.pack("<5I", 10, 200, 20, 300, 0),
        "count-lies.bin": BINARY + count(4000) + struct.pack("<I", 1),
        "dword.bin": b"\x0C" + struct.pack("<I", 0x12345678),
        "text.bin": b"\x09" + "C:\\piles\\P1.QEV".encode("utf-16-le") + b"\0\0",
    }


def utf16(text_):
    return b"\xFF\xFE" + text_.encode("utf-16-le")


LANG_LINES = ("[MSG]\r\nMSG_0=Bored filling piles\r\nMSG_93=Version: %s#换行符#\r\n"
              "MSG_103=Pile Length(m): %-.2f#换行符#\r\n"
              "MSG_129=Cut-off Frequency: %-.0fHz-%-.0fHz#换行符#\r\n"
              "MSG_143=Waveform data:\\n#换行符#\r\n")


def profile_inputs():
    args = struct.pack("<dq", -1.5e300, -123456789)
    return {
        "language.ini": utf16("[IDD130]\r\nIDD130_Title=Open\r\n" + LANG_LINES) + args,
        "narrow.ini": ("; recent files\r\n[msg]\r\nmsg_0 = \"  quoted  \"\r\nMSG_93=项目 %d %s\r\n"
                       "[MSG]\r\nMSG_103=second section\r\n").encode("gbk") + args,
        "utf8.ini": b"\xEF\xBB\xBF[MSG]\nMSG_129=%5.3e %c\nMSG_143=%%d %.1024f\n" + args,
        "numbers.ini": b"[MSG]\r\nMSG_0=-2147483649\r\nMSG_93=+77x\r\nMSG_298=%n%s\r\n[FuzzSection]\r\nFuzzKey=1\r\n",
    }


def news_inputs():
    return {
        "two.txt": b"Spring report=http://news.example/a\r\nplain line\r\n"
                   + "新产品".encode("gbk") + b"=https://news.example/b?x=1\r\n",
        "nul.txt": b"cut\0off=http://a.example/\nkept=http://b.example/\n=http://c.example/",
        "none.txt": b"\n# comment\n=\nno address here\nx=ftp://a.example/\n",
    }


def sortlist_inputs():
    return {
        "four.bin": struct.pack("<5i", 4, 120, 60, 0, 250),
        "negative.bin": struct.pack("<5i", 4, -5, 1 << 30, 7, 0),
        "three.bin": struct.pack("<4i", 3, 10, 20, 30),
        "cut.bin": struct.pack("<3i", 4, 10, 20),
    }


def write(kind, name, data):
    with open(os.path.join(HERE, "corpus", kind, name), "wb") as f:
        f.write(data)


def main():
    kinds = ("qev", "pte", "export", "process", "pit", "prnpara", "registry", "profile", "news", "sortlist")
    for kind in kinds:
        os.makedirs(os.path.join(HERE, "corpus", kind), exist_ok=True)
    write("qev", "v3.qev", pile_file(b"K4WV3.00", 3))
    write("qev", "v2.qev", pile_file(b"K4WV2.00", 2))
    write("qev", "v1.qev", pile_file(b"K4WV1.00", 1))
    write("qev", "v0.qev", pile_file(None, 0))
    write("qev", "header-only.qev", header(b"K4WV3.00", 0, 0) + struct.pack("<h", 0))
    # The same files for the processing as a session runs it: saved steps, alignment, reload.
    for name, data in alignment_inputs().items():
        write("qev", "align-%s.qev" % name, data)
        write("process", "align-%s.bin" % name, b"\x00" + data)
    write("pte", "per-block.pte", pte_per_block())
    write("pte", "lead-block.pte", pte_lead())

    # The export: a first byte choosing reader (bit 0), table (bit 1) and content, then a file.
    write("export", "v3-english.bin", b"\x00" + pile_file(b"K4WV3.00", 3))
    write("export", "v0-chinese-raw.bin", b"\x06" + pile_file(None, 0))
    write("export", "per-block-chinese.bin", b"\x03" + pte_per_block())
    write("export", "lead-processed.bin", b"\x09" + pte_lead())

    write("pit", "one.pit", b"\x01" + pit_record(0))
    write("pit", "two.pit", b"\x02" + pit_record(1) + pit_record(2))
    write("pit", "cut.pit", b"\x02" + pit_record(3) + pit_record(4)[:1234])
    write("pit", "negative.pit", b"\xFF" + pit_record(5))

    write("prnpara", "items.prn", print_block([0, 5, 24]))
    write("prnpara", "none.prn", print_block([]))
    write("prnpara", "cut.prn", print_block([1, 2])[:700])
    write("prnpara", "bad-id.prn", print_block([3, 25]))
    write("prnpara", "bad-count.prn", print_block([], count=26))

    for kind, inputs in (("process", process_inputs()), ("registry", registry_inputs()), ("profile", profile_inputs()),
                         ("news", news_inputs()), ("sortlist", sortlist_inputs())):
        for name, data in inputs.items():
            write(kind, name, data)


if __name__ == "__main__":
    main()
