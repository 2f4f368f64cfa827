#!/usr/bin/env python3
"""Writes the four language-table resources from their readable sources.

    resources/lang/source/ch.txt   -> resources/lang/{1033,2052}/Language_Ch.ini
    resources/lang/source/eng.txt  -> resources/lang/{1033,2052}/Language_Eng.ini

1033 is the resource for US-English systems, 2052 the one for Chinese systems. The
sources are UTF-8; the tables are UTF-16LE with a byte-order mark, CR LF line ends and no
line end after the last line, section "String" first, one blank line between the key
groups of two dialogs and before section "MSG". The build does not run this script: the
generated files are kept in the repository. Run it after editing a source; with --check it
only reports whether the generated files are up to date.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LANG_DIR = ROOT / "resources" / "lang"
TABLES = (("ch.txt", "Language_Ch.ini"), ("eng.txt", "Language_Eng.ini"))
VERSIONS = ("1033", "2052")
MESSAGE_COUNT = 298
# Only the Chinese table carries the hidden second firm's label of the About dialog.
CHINESE_ONLY_KEYS = {"IDD100_1483"}

LINE_RE = re.compile(r"^(?P<key>IDD(?P<idd>\d+)_(?:Title|\d+)|MSG_\d+)"
                     r"(?:@(?P<ver>\d+))?=(?P<value>.*)$")
# What the program's checked formatter accepts; '*' widths are refused there as well.
CONVERSION_RE = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d*)?(?:hh|h|ll|l)?[diuxXcfeEgGs])")


class SourceError(Exception):
    pass


def unquoted(value):
    """The text the profile reader returns for a stored value."""
    v = value.strip()
    if len(v) >= 2 and v[0] in "\"'" and v[-1] == v[0]:
        return v[1:-1]
    return v


def conversions(text):
    """The argument conversions of a format; None when a '%' starts none."""
    found, at = [], text.find("%")
    while at >= 0:
        m = CONVERSION_RE.match(text, at)
        if not m:
            return None
        if m.group() != "%%":
            found.append(m.group())
        at = text.find("%", m.end())
    return found


def parse(path):
    """Returns {version: [(section, key, value, dialog), ...]} in source order."""
    entries = {v: [] for v in VERSIONS}
    seen = {v: set() for v in VERSIONS}
    pending = {}  # key -> versions given so far, for keys that differ by version
    section = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        line = raw.rstrip("\r")
        where = f"{path.name}:{number}"
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("["):
            name = line.strip()
            expected = {None: "[String]", "String": "[MSG]"}.get(section)
            if name != expected:
                raise SourceError(f"{where}: expected section {expected}, got {name}")
            section = name[1:-1]
            continue
        m = LINE_RE.match(line)
        if not m:
            raise SourceError(f"{where}: not a key=value line: {line!r}")
        key, ver, value = m["key"], m["ver"], m["value"].replace("<TAB>", "\t")
        if (section == "String") != (m["idd"] is not None):
            raise SourceError(f"{where}: {key} does not belong in section [{section}]")
        if value != value.strip() and unquoted(value) == value.strip():
            raise SourceError(f"{where}: {key}: blanks at the ends of an unquoted value "
                              "would be trimmed by the reader; put the value in quotes")
        if not value.strip():
            raise SourceError(f"{where}: {key} has an empty value")
        if ver is not None and ver not in VERSIONS:
            raise SourceError(f"{where}: unknown version {ver}")
        targets = VERSIONS if ver is None else (ver,)
        if ver is not None:
            pending.setdefault(key, set()).add(ver)
        for v in targets:
            if key in seen[v]:
                raise SourceError(f"{where}: {key} given twice for {v}")
            seen[v].add(key)
            entries[v].append((section, key, value, m["idd"]))
    for key, given in pending.items():
        if given != set(VERSIONS):
            raise SourceError(f"{path.name}: {key} needs a value for each of {VERSIONS}")
    return entries


def check_table(name, entries):
    keys = [key for _, key, _, _ in entries]
    messages = [int(k[4:]) for k in keys if k.startswith("MSG_")]
    if sorted(messages) != list(range(MESSAGE_COUNT)):
        missing = sorted(set(range(MESSAGE_COUNT)) - set(messages))
        raise SourceError(f"{name}: messages must be 0 to {MESSAGE_COUNT - 1}; "
                          f"missing {missing}")
    finished, current = set(), None
    for section, key, _, dialog in entries:
        if section != "String" or dialog == current:
            continue
        if dialog in finished:
            raise SourceError(f"{name}: the keys of dialog {dialog} are not together")
        if current is not None:
            finished.add(current)
        current = dialog


def check_pair(ch, eng, version):
    ch_values = {key: value for _, key, value, _ in ch}
    eng_values = {key: value for _, key, value, _ in eng}
    if set(ch_values) - CHINESE_ONLY_KEYS != set(eng_values):
        diff = sorted(set(ch_values) ^ set(eng_values) - CHINESE_ONLY_KEYS)
        raise SourceError(f"{version}: the two tables differ in keys: {diff}")
    for key, text in eng_values.items():
        if not key.startswith("MSG_"):
            continue
        a, b = conversions(unquoted(ch_values[key])), conversions(unquoted(text))
        if a is None or b is None:
            raise SourceError(f"{version}: {key}: a '%' that starts no conversion "
                              "(write %% for a percent sign)")
        if a != b:
            raise SourceError(f"{version}: {key}: Chinese {a} and English {b} "
                              "take different arguments")


def render(entries):
    lines, group = ["[String]"], None
    for section, key, value, dialog in entries:
        current = dialog if section == "String" else "MSG"
        if group is not None and current != group:
            lines.append("")
            if current == "MSG":
                lines.append("[MSG]")
        group = current
        lines.append(f"{key}={value}")
    return b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le")


def main(argv):
    check_only = "--check" in argv[1:]
    try:
        parsed = {}
        for source, target in TABLES:
            parsed[target] = parse(LANG_DIR / "source" / source)
            for version in VERSIONS:
                check_table(f"{source} ({version})", parsed[target][version])
        for version in VERSIONS:
            check_pair(parsed["Language_Ch.ini"][version],
                       parsed["Language_Eng.ini"][version], version)
    except SourceError as e:
        print(f"error: {e}", file=sys.stderr)
        return 2

    stale = []
    for _, target in TABLES:
        for version in VERSIONS:
            path = LANG_DIR / version / target
            data = render(parsed[target][version])
            if path.exists() and path.read_bytes() == data:
                continue
            stale.append(path)
            if not check_only:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(data)
    for path in stale:
        print(("out of date: " if check_only else "written: ") + str(path.relative_to(ROOT)))
    return 1 if check_only and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
