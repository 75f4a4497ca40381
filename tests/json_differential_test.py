#!/usr/bin/env python3
"""Checks the program's JSON reader (lessons/JsonText) against Python's json module: over a
corpus of valid and invalid documents, both must agree on whether each is JSON and, when it
is, on its value (numbers compared as doubles).

    tests/json_differential_test.py JSON_CANON

JSON_CANON is the tool that prints, for each file, "valid " and the value as canonical JSON, or
"invalid " and the code of the reader's fault. A number beyond a double's range is infinite
for both (an integer no double holds, too); no lesson takes it, as none of a lesson's numbers
may be that large. Where the format leaves a choice to the reader, the program's choice is
expected instead of Python's:

- an escaped lone surrogate ("\\ud83d" alone), which Python keeps as an unpaired code unit, is
  a fault (J11): the format's grammar lets it through, but it names no character, and a text
  holding one cannot be shown or typed;
- lists and objects nest at most 64 deep (J15);
- Python's NaN and Infinity extensions are refused on its side, as the format has no such
  words.
"""
import json
import math
import pathlib
import subprocess
import sys
import tempfile

DEEPEST = 64  # lessons::json::kDeepestNesting
BOM = b"\xef\xbb\xbf"


def deep(n):
    return b"[" * n + b"]" * n


VALID = [
    b"{}", b"[]", b"0", b"-0", b"-0.0", b"1", b"-1", b"1.5", b"-12.25e-1", b"1e5", b"1E+5",
    b"1e-5", b"0.1", b"123456789012345678901234567890", b"1" + b"0" * 300,
    b"0." + b"0" * 1000 + b"1", b"1." + b"3" * 2000,
    # Beyond what a double holds in small numbers: nearest double, or 0 with its sign.
    b"1e-310", b"4.9e-324", b"2.5e-324", b"2.4e-324", b"1e-400", b"-1e-400",
    b"0e99999999999999999999", b"1e-99999999999999999999", b"1.7976931348623157e308",
    # Beyond what a double holds in large ones: infinite.
    b"1e400", b"-1e400", b"1e99999999999999999999", b"1" * 400, b"-" + b"9" * 400,
    b"1.7976931348623159e308", b"[-1e400, 1e400]",
    b"true", b"false", b"null", b'""', b'"a"', b'"\x7f"', b'"\\u0000"',
    b'"\\"\\\\\\/\\b\\f\\n\\r\\t"', b'"\\u0041\\u00e9\\u4e2D\\uFFFF"',
    b'"\\ud83d\\ude00"', b'"\\uDBFF\\uDFFF"', '"😀 中文 ﬁ"'.encode(), b'"\xef\xbf\xbf"',
    # U+FEFF: a byte-order mark at the start; within a text, a character like any other.
    BOM + b"{}", BOM + b' {"a": 1}', b'"\\ufeff"', b'"a\xef\xbb\xbfb"', b'{"\xef\xbb\xbf":1}',
    b"[1,2,3]", b" \t\r\n[ 1 ,\r2\n, 3 ]\r\n ", b'{"a":1,"b":[true,false,null],"c":{}}',
    b'{"a":1,"a":2}', b'{"a":1,"b":2,"a":3}', b'{"":0}', b'[[[]]]', b'[{"a":[{"b":[]}]}]',
    deep(DEEPEST), b'["\\u0020", "\xe3\x80\x80"]', b'{"k":"v","K":"V"}',
]

INVALID = [
    b"", b" ", b"\r\n", b"[", b"]", b"{", b"}", b'{"a"}', b'{"a":}', b'{"a" 1}', b"{a:1}",
    b"{'a':1}", b"['a']", b"[1,]", b"[,1]", b"[,]", b'{"a":1,}', b"{,}", b'{"a"::1}', b"[1 2]",
    b'{"a":1 "b":2}', b"[1]x", b"[1] [2]", b'{"a":1}}', b"1 2", b"01", b"-01", b"00", b"-",
    b"1.", b".5", b"-.5", b"1e", b"1e+", b"1.e5", b"+1", b"0x10", b"1_000", b"[-]", b"[1e]",
    b"NaN", b"Infinity", b"-Infinity", b"nan", b"inf", b"True", b"NULL", b"tru", b"nul",
    b"truex", b"[true1]", b'"abc', b'"\\"', b'"\\x41"', b'"\\u12"', b'"\\u12G4"', b'"\\u-123"',
    b'"\\u 123"', b'"\\U0041"', b'"\\a"', b'"a\x01b"', b'"a\tb"', b'"a\nb"', b'"a\rb"',
    b'"\x1f"', b"/* c */ []", b"[] // c", b"#[]",
    # U+FEFF anywhere but the very start, and blanks that JSON's four are not.
    BOM + BOM + b"{}", b"[\xef\xbb\xbf1]", b"{}\xef\xbb\xbf", b'{"a"\xef\xbb\xbf:1}',
    b" " + BOM + b"{}", b"[1,\xc2\xa02]", b"[1,\x0b2]", b"[1,\x0c2]", b"\xe3\x80\x80[]",
    b"[1,\xe2\x80\x8b2]", b"\x00[]", b"[]\x00",
    # Bytes that are not UTF-8.
    b'"\xff"', b'"\xc0\xaf"', b'"\xed\xa0\x80"', b'"\xf4\x90\x80\x80"', b'"\xe4\xb8"',
    b"\xfe\xff\x00[\x00]", deep(DEEPEST * 200),
    # Full-width punctuation a teacher's input method types.
    "{“a”: 1}".encode(), '{"a"：1}'.encode(), "［1］".encode(), "[１]".encode(),
]

# Valid JSON that the program refuses by its own limits (see above).
REFUSED = [
    b'"\\ud83d"', b'"\\ude00"', b'"\\ud83d\\u0041"',
    b'"\\ude00\\ud83d"', b'"\\ud83dx"', b'{"\\udfff":1}', deep(DEEPEST + 1),
]


class Beyond(Exception):
    """A value the program's reader refuses by its own limits: the code it gives."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


def refuse_constant(name):
    raise ValueError(f"{name} is no JSON")


NO_JSON = object()


def python_reads(data):
    """The document as Python reads it, or NO_JSON."""
    if data.startswith(BOM):
        data = data[len(BOM):]
    try:
        return json.loads(data.decode("utf-8"), parse_constant=refuse_constant)
    except (UnicodeDecodeError, ValueError, RecursionError):
        return NO_JSON


def comparable(value, depth=0):
    """A value as both readers must agree on it; raises Beyond past the program's limits."""
    if isinstance(value, (list, dict)) and depth + 1 > DEEPEST:
        raise Beyond("J15")
    if value is None or isinstance(value, bool):
        return ("word", value)
    if isinstance(value, (int, float)):
        try:
            number = float(value)
        except OverflowError:
            number = math.inf if value > 0 else -math.inf
        # A Python integer has no negative zero: the sign of zero is compared for a float.
        sign = math.copysign(1, number) if isinstance(value, float) and number == 0 else None
        return ("number", number, sign)
    if isinstance(value, str):
        if any(0xD800 <= ord(c) <= 0xDFFF for c in value):
            raise Beyond("J11")
        return ("text", value)
    if isinstance(value, list):
        return ("list", [comparable(item, depth + 1) for item in value])
    return ("object", [(comparable(key, depth + 1), comparable(item, depth + 1))
                       for key, item in value.items()])


def ours_comparable(value):
    """What the program printed, with the sign of every zero kept."""
    if isinstance(value, float) and value == 0:
        return ("number", value, math.copysign(1, value))
    return comparable(value)


def same(expected, got):
    """Whether `got` (the program's value) matches `expected` (Python's)."""
    if expected[0] != got[0]:
        return False
    if expected[0] == "number":
        return expected[1] == got[1] and (expected[2] is None or expected[2] == got[2])
    if expected[0] in ("list", "object"):
        return len(expected[1]) == len(got[1]) and all(
            same(a, b) if expected[0] == "list" else same(a[0], b[0]) and same(a[1], b[1])
            for a, b in zip(expected[1], got[1]))
    return expected == got


def from_ours(value):
    """The program's canonical value read back, with every number a float."""
    if isinstance(value, list):
        return ("list", [from_ours(item) for item in value])
    if isinstance(value, dict):
        return ("object", [(comparable(key), from_ours(item)) for key, item in value.items()])
    return ours_comparable(value)


def main(tool):
    corpus = [(data, "valid") for data in VALID] + [(data, "invalid") for data in INVALID] + [
        (data, "refused") for data in REFUSED]
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, (data, _) in enumerate(corpus):
            path = pathlib.Path(folder) / f"{i:03}.json"
            path.write_bytes(data)
            paths.append(str(path))
        lines = subprocess.run([tool, *paths], check=True, capture_output=True,
                               text=True).stdout.splitlines()
    if len(lines) != len(corpus):
        return [f"{len(lines)} lines for {len(corpus)} documents"]
    for (data, kind), line in zip(corpus, lines):
        shown = data if len(data) < 80 else data[:60] + b"..."
        verdict, _, rest = line.partition(" ")
        python = python_reads(data)
        try:
            expected = None if python is NO_JSON else comparable(python)
        except Beyond as beyond:
            expected = beyond
        # Python's verdict must be the one the corpus says: the corpus itself is checked.
        python_kind = ("refused" if isinstance(expected, Beyond) else
                       "invalid" if expected is None else "valid")
        if python_kind != kind:
            problems.append(f"{shown!r}: listed as {kind}, Python finds it {python_kind}")
            continue
        if isinstance(expected, Beyond):
            if line != f"invalid {expected.code}":
                problems.append(f"{shown!r}: expected the fault {expected.code}, got {line!r}")
        elif expected is None:
            if verdict != "invalid":
                problems.append(f"{shown!r}: no JSON, but the program read {rest!r}")
        elif verdict != "valid":
            problems.append(f"{shown!r}: JSON, but the program finds {rest!r}")
        else:
            ours = from_ours(json.loads(rest))
            if not same(expected, ours):
                problems.append(f"{shown!r}: Python reads {expected!r}, the program {ours!r}")
    return problems


if __name__ == "__main__":
    found = main(sys.argv[1])
    for problem in found:
        print(problem)
    if found:
        sys.exit(1)
    print(f"{len(VALID) + len(INVALID) + len(REFUSED)} documents: the readers agree")
