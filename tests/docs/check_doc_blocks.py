#!/usr/bin/env python3
"""Runs the console examples of the documentation and compares their output.

A ```console block holds commands and what they print:

    $ dizevizi sweep --model et --ports 1
    entry  step ...
    ...
    outcome: pass

- a line starting with "$ " is a command, run by /bin/sh; a command ending
  in a backslash continues on the next line;
- the lines after it, up to the next command or the block's end, are its
  standard output, compared line by line (trailing blanks ignored); a line
  that holds only "..." stands for any number of lines, none included;
- a command is expected to exit 0, or with N when it ends in "# exits N".

With --update, the shown output of every command whose output differs is
written anew from what it printed: the lines before the first "..." and
after the last one are replaced by as many first and last lines printed,
and a block without "..." by the whole output.

The commands of one page run in order in one empty folder of their own, with
the bench tool's folder first on PATH, so a later block can read the files an
earlier one wrote. Other code blocks (sh, c, python, ...) are not run.

Every relative link of a page must also name a file that exists, and a
"#section" in it a heading of that page.

    check_doc_blocks.py --tool PATH/TO/dizevizi --work SCRATCH PAGE.md...
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^\s*```")
LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#+\s+(.*)$")
EXITS = re.compile(r"#\s*exits\s+(\d+)\s*$")
ANY = "..."


class Example:
    def __init__(self, page, line, command):
        self.page = page
        self.line = line
        self.command = command
        self.expected = []
        self.indent = 0
        self.output_line = None  # number of the first shown output line

    def status(self):
        found = EXITS.search(self.command)
        return int(found.group(1)) if found else 0


def examples_of(page):
    """The commands of every console block of `page`, in order."""
    examples = []
    with open(page, encoding="utf-8") as text:
        lines = text.read().split("\n")
    in_console = False
    indent = 0
    current = None
    continuing = False
    for number, raw in enumerate(lines, 1):
        if FENCE.match(raw):
            if in_console:
                in_console = False
                current = None
            elif raw.strip() == "```console":
                in_console = True
                indent = len(raw) - len(raw.lstrip())
            continue
        if not in_console:
            continue
        line = raw[indent:] if raw[:indent].strip() == "" else raw
        if continuing:
            current.command += "\n" + line
            continuing = line.endswith("\\")
        elif line.startswith("$ "):
            current = Example(page, number, line[2:])
            examples.append(current)
            continuing = line.endswith("\\")
        elif current is None:
            if line.strip():
                raise SystemExit("%s:%d: output before the block's first command" % (page, number))
        else:
            if current.output_line is None:
                current.output_line = number
                current.indent = indent
            current.expected.append(line.rstrip())
    if in_console:
        raise SystemExit("%s: a console block is not closed" % page)
    return examples


def prose_lines(page):
    """The lines of `page` outside code blocks, numbered from 1."""
    inside = False
    with open(page, encoding="utf-8") as text:
        for number, line in enumerate(text.read().split("\n"), 1):
            if FENCE.match(line):
                inside = not inside
            elif not inside:
                yield number, line


def anchor(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as
    hyphens."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def broken_links(page):
    """The relative links of `page` whose file or section does not exist."""
    broken = []
    for number, line in prose_lines(page):
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, section = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(file):
                broken.append("%s:%d: no file %s" % (page, number, path))
            elif section and file.endswith(".md"):
                headings = [anchor(HEADING.match(l).group(1)) for _, l in prose_lines(file) if HEADING.match(l)]
                if section not in headings:
                    broken.append("%s:%d: no section #%s in %s" % (page, number, section, path or page))
    return broken


def matches(expected, actual):
    """Whether `actual` lines fit the `expected` ones, where "..." stands for
    any run of lines."""
    # reach[j]: the first j actual lines are matched by the patterns so far.
    reach = [True] + [False] * len(actual)
    for pattern in expected:
        if pattern.strip() == ANY:
            for j in range(1, len(actual) + 1):
                reach[j] = reach[j] or reach[j - 1]
        else:
            reach = [False] + [reach[j - 1] and actual[j - 1] == pattern for j in range(1, len(actual) + 1)]
    return reach[len(actual)]


def output_lines(text):
    lines = [line.rstrip() for line in text.split("\n")]
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def renewed(expected, actual):
    """The shown output of `expected`'s shape filled from `actual`."""
    marks = [i for i, line in enumerate(expected) if line.strip() == ANY]
    if not marks:
        return list(actual)
    head, tail = marks[0], len(expected) - 1 - marks[-1]
    if head + tail >= len(actual):
        return list(actual)
    return actual[:head] + [ANY] + (actual[len(actual) - tail:] if tail else [])


def check(example, folder, environment, updates=None):
    run = subprocess.run(["/bin/sh", "-c", example.command], cwd=folder, env=environment,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    stdout = run.stdout.decode("utf-8", "replace")
    expected = list(example.expected)
    while expected and expected[-1] == "":
        expected.pop()
    actual = output_lines(stdout)
    problems = []
    if run.returncode != example.status():
        problems.append("exit status %d, the page says %d" % (run.returncode, example.status()))
    if not matches(expected, actual):
        problems.append("output differs from the page")
        if updates is not None and example.output_line is not None:
            updates.append((example, len(expected), renewed(expected, actual)))
    if not problems:
        return True
    print("%s:%d: %s\n  $ %s" % (example.page, example.line, "; ".join(problems), example.command))
    print("  --- the page shows:")
    print("\n".join("  | " + line for line in expected))
    print("  --- the command printed:")
    print("\n".join("  | " + line for line in actual))
    stderr = run.stderr.decode("utf-8", "replace").strip()
    if stderr:
        print("  --- standard error:")
        print("\n".join("  | " + line for line in stderr.split("\n")))
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tool", required=True, help="the dizevizi executable")
    parser.add_argument("--work", required=True, help="scratch folder (emptied first)")
    parser.add_argument("--update", action="store_true", help="write the printed output into the pages")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()

    environment = dict(os.environ)
    environment["PATH"] = os.path.dirname(os.path.abspath(args.tool)) + os.pathsep + environment.get("PATH", "")
    environment["LC_ALL"] = "C"
    shutil.rmtree(args.work, ignore_errors=True)
    failed = checked = 0
    for page in args.pages:
        for problem in broken_links(page):
            print(problem)
            failed += 1
    for index, page in enumerate(args.pages):
        examples = examples_of(page)
        if not examples:
            continue
        folder = os.path.join(args.work, "%d-%s" % (index, os.path.splitext(os.path.basename(page))[0]))
        os.makedirs(folder)
        environment["HOME"] = folder
        updates = [] if args.update else None
        for example in examples:
            checked += 1
            if not check(example, folder, environment, updates):
                failed += 1
        if updates:
            with open(page, encoding="utf-8") as text:
                lines = text.read().split("\n")
            for example, shown, lines_now in reversed(updates):
                start = example.output_line - 1
                pad = " " * example.indent
                lines[start:start + shown] = [pad + line if line else line for line in lines_now]
            with open(page, "w", encoding="utf-8") as text:
                text.write("\n".join(lines))
            print("%s: %d outputs written anew" % (page, len(updates)))
    print("docs: %d commands checked; %d commands or links differ from their pages" % (checked, failed))
    return 1 if failed or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
