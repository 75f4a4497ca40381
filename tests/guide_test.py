#!/usr/bin/env python3
"""Checks the teachers' guide (assets/guide/课程文件说明.md) against what it quotes and explains:

- every block fenced as ```json lessons/NAME or ```text bank/bank.txt stands, line for line,
  in that built-in course file, so an example never shows a question the program no longer has;
- every code in its tables is one that the program reports, and none is listed twice.

    tests/guide_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

GUIDE = pathlib.Path("assets/guide/课程文件说明.md")
FENCE = re.compile(r"^```(\w+) (\S+)\n(.*?)^```$", re.MULTILINE | re.DOTALL)
TABLE_CODE = re.compile(r"^\| ([A-Z]\d\d) \|", re.MULTILINE)
PROGRAM_CODE = re.compile(r'u"([A-Z]\d\d)"_s')


def lines_of(source, name):
    """The built-in course file `name` as the lines a teacher sees."""
    path = source / "assets" / name
    if name == "bank/bank.txt":
        return path.read_bytes().decode("gb18030").split("\r\n")
    return path.read_text(encoding="utf-8").split("\n")


def holds(lines, excerpt):
    return any(lines[i : i + len(excerpt)] == excerpt for i in range(len(lines) - len(excerpt) + 1))


def problems(source):
    guide = (source / GUIDE).read_text(encoding="utf-8")
    found = []

    excerpts = FENCE.findall(guide)
    if not any(name.startswith("lessons/") for _, name, _ in excerpts):
        found.append("no excerpt of a lesson file")
    if not any(name == "bank/bank.txt" for _, name, _ in excerpts):
        found.append("no excerpt of the bank")
    for _, name, body in excerpts:
        excerpt = body.rstrip("\n").split("\n")
        try:
            lines = lines_of(source, name)
        except OSError as error:
            found.append(f"the excerpt of {name} names no built-in file: {error}")
            continue
        if not holds(lines, excerpt):
            first = next((line.strip() for line in excerpt if len(line.strip()) > 2), excerpt[0])
            found.append(f"the excerpt of {name} that begins {first!r} is not in it")

    program = set()
    for path in (source / "src").rglob("*"):
        if path.suffix in (".cpp", ".h"):
            program.update(PROGRAM_CODE.findall(path.read_text(encoding="utf-8")))
    listed = TABLE_CODE.findall(guide)
    if not listed:
        found.append("the guide lists no code")
    for code in sorted(set(listed)):
        if listed.count(code) > 1:
            found.append(f"{code} is listed {listed.count(code)} times")
        if code not in program:
            found.append(f"{code} is listed, but the program reports no such code")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} SOURCE_DIR")
    found = problems(pathlib.Path(sys.argv[1]))
    for problem in found:
        print(f"{GUIDE}: {problem}", file=sys.stderr)
    if found:
        sys.exit(1)
    print(f"{GUIDE}: every excerpt is in its file and every code is the program's")


if __name__ == "__main__":
    main()
