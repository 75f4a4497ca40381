#!/usr/bin/env python3
"""Checks that nothing but src/platform/ opens a file for writing: every file the program
writes goes through platform::writeFileWhole, which writes it whole or not at all.

Outside src/platform/ it fails on any use of QSaveFile or QTemporaryFile, QFile::copy, a QFile
opened with a write mode (a QBuffer may be), fopen for writing, std::ofstream or fstream, open()
with O_WRONLY, O_RDWR, O_CREAT, O_TRUNC or O_APPEND, CreateFile with write access, and
QPdfWriter, QImageWriter or a picture's save() given a file name rather than a device.
The same rules must find the writer's own writes in src/platform/, so that a rule that no
longer matches anything is seen.

    tests/file_writes_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

SOURCES = ("*.cpp", "*.h", "*.h.in")

# Whatever is named here writes a file, whatever the arguments.
TOKENS = [
    (re.compile(r"\bQSaveFile\b"), "QSaveFile"),
    (re.compile(r"\bQTemporaryFile\b"), "QTemporaryFile"),
    (re.compile(r"\bQFile\s*::\s*copy\b"), "QFile::copy"),
    (re.compile(r"\b(?:basic_|w)?o?fstream\b"), "a file stream for writing"),
    (re.compile(r"\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND)\b"), "open() for writing"),
    (
        re.compile(r"\b(?:GENERIC_WRITE|GENERIC_ALL|FILE_WRITE_DATA|FILE_APPEND_DATA)\b"),
        "CreateFile with write access",
    ),
    # Given anything but the address of a device (a QBuffer): a file name.
    (re.compile(r"\b(?:QPdfWriter|QImageWriter)\s*(?:\w+\s*)?[({]\s*(?!&)"), "a writer to a file"),
    (re.compile(r"(?:\.|->)save\s*\(\s*(?!&)"), "save() to a file"),
]
WRITE_MODE = re.compile(r"\b(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b")
OPEN_CALL = re.compile(r"(?:(\w+)|\))\s*(?:\.|->)\s*open\s*\(([^;]*)")
FOPEN = re.compile(r"\b_?w?f(?:re)?open\s*\(")
FOPEN_MODE = re.compile(r'\b_?w?f(?:re)?open\s*\([^;]*?,\s*(?:L|u8|u)?"([^"]*)"')


def strip(text, keep_strings):
    """The text without its comments, and without the contents of its string and character
    literals unless `keep_strings`; line breaks stay, so that line numbers hold."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif (raw := re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:])) and (
            i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
        ):
            close = ")" + raw.group(1) + '"'
            start = i + raw.end()
            end = text.find(close, start)
            end = n if end < 0 else end
            body = text[start:end]
            out.append(text[i : i + raw.end()])
            out.append(body if keep_strings else re.sub(r"[^\n]", " ", body))
            out.append(close)
            i = end + len(close)
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            body = text[i + 1 : j]
            out.append(c + (body if keep_strings else " " * len(body)) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def writes(path):
    """Where the file opens a file for writing: (line, what) pairs."""
    text = path.read_text(encoding="utf-8")
    code = strip(text, keep_strings=False)
    literal = strip(text, keep_strings=True)
    found = []
    for rule, what in TOKENS:
        found += [(line_of(code, m.start()), what) for m in rule.finditer(code)]
    for m in OPEN_CALL.finditer(code):
        if not WRITE_MODE.search(m.group(2)):
            continue
        name = m.group(1)
        # A buffer in memory is written as the program likes; anything else is a file.
        if name and re.search(rf"\bQBuffer\s*\*?\s*{re.escape(name)}\b", code):
            continue
        found.append((line_of(code, m.start()), "a file opened for writing"))
    for m in FOPEN.finditer(code):
        mode = FOPEN_MODE.match(literal, m.start())
        if mode is None or re.search(r"[wa+]", mode.group(1)):
            found.append((line_of(code, m.start()), "fopen for writing"))
    return sorted(set(found))


def sources(folder):
    return sorted(p for pattern in SOURCES for p in folder.rglob(pattern))


def main(source):
    src = source / "src"
    platform = src / "platform"
    problems = []
    checked = 0
    for path in sources(src):
        if platform in path.parents:
            continue
        checked += 1
        for line, what in writes(path):
            problems.append(
                f"{path.relative_to(source)}:{line}: {what}: write files with "
                "platform::writeFileWhole (src/platform/FileWriter.h)"
            )
    if checked == 0:
        problems.append(f"no source files under {src}")
    # The writer itself opens its files with these rules' words: were none found there, the
    # rules would have stopped seeing what they look for.
    own = {what for path in sources(platform) for _, what in writes(path)}
    for needed in ("open() for writing", "CreateFile with write access"):
        if needed not in own:
            problems.append(f"the rule for {needed} no longer finds the writer's own in {platform}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
